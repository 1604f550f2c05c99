package com.nelmo.geometry;

/**
 * Coordinate systems of libvorn4 held by handle. The native methods read and write the fields below;
 * each gives 1, or 0 when the class lacks the int field vornID.
 */
public class NativeVorn4 {
    static {
        System.loadLibrary("vorn4");
    }

    /** Handle in the library's table; 0 means no object. Handles are shared by the whole process. */
    public int vornID;
    /** Zone number found by {@link #Initialize}: -1 none, 0 file not opened. */
    public int zoneID;
    /** Last projected y, HUGE_VAL (positive infinity) on failure. */
    public double northing;
    /** Last projected x, HUGE_VAL (positive infinity) on failure. */
    public double easting;

    /** Releases the object of vornID and builds one from the tokens (leading '+' optional); vornID gets its handle. */
    public native int InitializeVorn4(String[] stringArray);

    /** Releases the object of vornID; zoneID gets the zone of the zone shapefile containing (jlon, jlat). */
    public native int Initialize(double jlat, double jlon, String pathName);

    /** Releases the object of vornID and sets vornID to 0. */
    public native int ClearVorn4();

    /** Projects latitude and longitude (radians) into northing and easting. */
    public native int ProjectLatLongToNorthEast(double jlat, double jlon);
}
