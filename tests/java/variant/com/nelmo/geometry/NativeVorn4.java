package com.nelmo.geometry;

/** The bridge class as an older application might declare it: no vornID field. */
public class NativeVorn4 {
    static {
        System.loadLibrary("vorn4");
    }

    public int zoneID = 77;
    public double northing = 7.5;
    public double easting = 8.5;

    public native int InitializeVorn4(String[] stringArray);

    public native int Initialize(double jlat, double jlon, String pathName);

    public native int ClearVorn4();

    public native int ProjectLatLongToNorthEast(double jlat, double jlon);
}
