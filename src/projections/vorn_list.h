// The projection registry, one line per id in the registry's fixed order. Lookups take the first
// match and listings follow this order. A family joins by adding its ids here and its units to its folder under src/projections/.
// The macro VORN_ID(id) is defined by the including unit.
VORN_ID(cass)
VORN_ID(cea)
VORN_ID(eqc)
VORN_ID(etmerc)
VORN_ID(lonlat)
VORN_ID(latlon)
VORN_ID(latlong)
VORN_ID(longlat)
VORN_ID(merc)
VORN_ID(gstmerc)
VORN_ID(tmerc)
VORN_ID(utm)
