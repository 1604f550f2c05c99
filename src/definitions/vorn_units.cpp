// Linear units: metres per unit, as a number or a fraction numerator/denominator.
#include "vorn4/tables.h"

namespace {
// Holds a constant lookup table and hands it out through one accessor, with no row count, so the
// all-null last row is what stops a walk and must stay last. Factors are text that a reader has to
// evaluate, dividing where there is a slash: "1./39.37" gives about 0.0254000508, slightly more
// than the 0.0254 of "in".
const VORN_UNITS vorn_units[] = {
    {"km", "1000.", "Kilometer"},
    {"m", "1.", "Meter"},
    {"dm", "1/10", "Decimeter"},
    {"cm", "1/100", "Centimeter"},
    {"mm", "1/1000", "Millimeter"},
    {"kmi", "1852.0", "International Nautical Mile"},
    {"in", "0.0254", "International Inch"},
    {"ft", "0.3048", "International Foot"},
    {"yd", "0.9144", "International Yard"},
    {"mi", "1609.344", "International Statute Mile"},
    {"fath", "1.8288", "International Fathom"},
    {"ch", "20.1168", "International Chain"},
    {"link", "0.201168", "International Link"},
    {"us-in", "1./39.37", "U.S. Surveyor's Inch"},
    {"us-ft", "0.304800609601219", "U.S. Surveyor's Foot"},
    {"us-yd", "0.914401828803658", "U.S. Surveyor's Yard"},
    {"us-ch", "20.11684023368047", "U.S. Surveyor's Chain"},
    {"us-mi", "1609.347218694437", "U.S. Surveyor's Statute Mile"},
    {"ind-yd", "0.91439523", "Indian Yard"},
    {"ind-ft", "0.30479841", "Indian Foot"},
    {"ind-ch", "20.11669506", "Indian Chain"},
    {nullptr, nullptr, nullptr}};
}  // namespace

// The returned pointer refers to static storage, so it stays valid for the life of the program and
// must not be freed.
extern "C" VORN_API const VORN_UNITS *vorn_get_units_ref(void) { return vorn_units; }
