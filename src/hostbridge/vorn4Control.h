// Host bridge internals: the handle table and the records of zone selection.
#ifndef VORN4CONTROL_H
#define VORN4CONTROL_H

#include <stdio.h>

#include <string>
#include <vector>

#include "ShpImporter.h"
#include "vorn4/hostbridge.h"

// Slot 0 is never handed out; usable handles are 1 to VORN4_HANDLE_SLOTS - 1.
extern VORN vorn4List[VORN4_HANDLE_SLOTS];
// 0 until the first InitVorn4Control (or saveVorn4Ptr) has cleared the table.
extern int vorn4Initialized;

struct Vertex {
    double x, y, z;
};

struct ShpPerim {
    std::vector<Vertex> pts;
    std::string label;
};

struct FieldRecord {
    int m_nFieldType;
    std::string m_FieldName;
    std::string m_Format;
};

typedef std::vector<FieldRecord> CFieldList;

// Unused perimeter list kept for the host application's layout; empty for the whole run.
extern std::vector<ShpPerim> vornPerims;

// printf-style text of one or two values; empty when the format is rejected.
template <typename... Args>
std::string string_format(const std::string &format, Args... args) {
    const int size = snprintf(nullptr, 0, format.c_str(), args...);
    if (size < 0) return std::string();
    std::vector<char> buf(static_cast<size_t>(size) + 1);
    snprintf(buf.data(), buf.size(), format.c_str(), args...);
    return std::string(buf.data(), static_cast<size_t>(size));
}

// Even-odd point-in-polygon test on (x = lon, y = lat): index of a vertex (from 1) equal to the point,
// -1 inside, 0 outside.
int CrossingsTest(const std::vector<Vertex> &pts, double lat, double lon);

// Field records of the open attribute table, with the printf format of each field's values.
CFieldList BuildFieldList(CShpImporter &reader);
// Non-empty values of record nRecord rendered with their field formats, one line each.
std::string BuildLabel(CShpImporter &reader, const CFieldList &fields, int nRecord);
// Zone number read from a label: the first integer after its first newline; -1 when there is none.
int ZoneFromLabel(const std::string &label);

#endif
