import com.nelmo.geometry.NativeVorn4;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

/**
 * The JNI methods of NativeVorn4 in a real JVM: handle numbering and reuse, failed definitions,
 * clearing, projection, the full table and zone selection on shapefiles written through shapelib.
 * Argument: the fixture writer. The handle table is process-wide, so the checks run in this order.
 */
public class NativeVorn4Test {
    private static int failures = 0;
    private static int checks = 0;

    private static void check(boolean ok, String what) {
        ++checks;
        if (!ok) {
            ++failures;
            System.out.println("FAIL: " + what);
        }
    }

    private static void checkEq(long got, long want, String what) {
        check(got == want, what + ": got " + got + ", want " + want);
    }

    private static void checkNear(double got, double want, double tol, String what) {
        check(Math.abs(got - want) <= tol, what + ": got " + got + ", want " + want + " within " + tol);
    }

    private static final String[] LATLONG = {"+vorn=latlong", "+ellps=WGS84"};

    private static NativeVorn4 make(String... tokens) {
        NativeVorn4 v = new NativeVorn4();
        checkEq(v.InitializeVorn4(tokens), 1, "InitializeVorn4 result");
        return v;
    }

    private static boolean holdsObject(NativeVorn4 v) {
        v.northing = v.easting = 0;
        v.ProjectLatLongToNorthEast(0.5, 0.1);
        return !Double.isInfinite(v.northing);
    }

    private static void handles() {
        NativeVorn4 a = make(LATLONG);
        checkEq(a.vornID, 1, "first handle of the process");
        checkEq(a.InitializeVorn4(LATLONG), 1, "re-initialisation result");
        checkEq(a.vornID, 1, "re-initialisation keeps slot 1");
        NativeVorn4 b = make("vorn=latlong", "ellps=WGS84");
        checkEq(b.vornID, 2, "second handle (tokens without '+')");

        checkEq(a.ClearVorn4(), 1, "ClearVorn4 result");
        checkEq(a.vornID, 0, "cleared handle");
        checkEq(a.ClearVorn4(), 1, "second ClearVorn4 result");
        checkEq(a.vornID, 0, "second clear changes nothing");
        check(holdsObject(b), "clearing handle 1 keeps handle 2");
        NativeVorn4 c = make(LATLONG);
        checkEq(c.vornID, 1, "freed slot 1 is taken first");

        // A failed definition leaves the next free slot's index behind, with the slot empty.
        NativeVorn4 f = make("+vorn=no_such_projection", "+ellps=WGS84");
        checkEq(f.vornID, 3, "failed definition: first empty slot");
        check(!holdsObject(f), "failed definition holds no object");
        NativeVorn4 g = make(new String[0]);
        checkEq(g.vornID, 3, "empty token array fails");
        NativeVorn4 h = new NativeVorn4();
        checkEq(h.InitializeVorn4(null), 1, "null array result");
        checkEq(h.vornID, 3, "null array fails");
        NativeVorn4 k = make("+vorn=latlong", null, "+ellps=WGS84");
        checkEq(k.vornID, 3, "null element fails");
        check(!holdsObject(k), "null element holds no object");

        // Many tokens: each element's reference is released as it is read (-Xcheck:jni counts them).
        String[] many = new String[600];
        many[0] = "+vorn=latlong";
        many[1] = "+ellps=WGS84";
        for (int i = 2; i < many.length; ++i) many[i] = "+unused_" + i + "=" + i;
        NativeVorn4 m = make(many);
        checkEq(m.vornID, 3, "600 tokens");
        check(holdsObject(m), "600 tokens build an object");

        for (NativeVorn4 v : new NativeVorn4[] {b, c, m}) v.ClearVorn4();
    }

    private static void projection() {
        NativeVorn4 ll = make(LATLONG);
        checkEq(ll.ProjectLatLongToNorthEast(0.5, 0.1), 1, "ProjectLatLongToNorthEast result");
        checkNear(ll.easting, 0.1, Math.ulp(0.1), "lat/long easting");
        checkNear(ll.northing, 0.5, Math.ulp(0.5), "lat/long northing");
        ll.ProjectLatLongToNorthEast(45.0, 12.0);
        check(ll.easting == Double.POSITIVE_INFINITY && ll.northing == Double.POSITIVE_INFINITY,
              "degrees beyond the frame's range give HUGE_VAL");

        // On the central meridian at the equator a UTM point is the false origin; east and west of it
        // the eastings mirror about 500000 m with equal northings.
        NativeVorn4 utm = make("+vorn=utm", "+zone=32", "+ellps=WGS84");
        final double cm = Math.toRadians(9.0), d = Math.toRadians(2.5), lat = Math.toRadians(48.0);
        utm.ProjectLatLongToNorthEast(0.0, cm);
        checkNear(utm.easting, 500000.0, 1e-9, "UTM easting at the central meridian");
        checkNear(utm.northing, 0.0, 1e-9, "UTM northing at the equator");
        utm.ProjectLatLongToNorthEast(lat, cm + d);
        final double eEast = utm.easting, nEast = utm.northing;
        utm.ProjectLatLongToNorthEast(lat, cm - d);
        checkNear(eEast - 500000.0, 500000.0 - utm.easting, 1e-6, "UTM eastings mirror");
        checkNear(nEast, utm.northing, 1e-6, "UTM northings equal");
        check(eEast > 600000.0 && eEast < 700000.0 && nEast > 5.3e6 && nEast < 5.35e6, "UTM point in its zone");

        // Handles without an object never reach one.
        NativeVorn4 loose = new NativeVorn4();
        for (int id : new int[] {0, -1, -1024, 1024, 5000, Integer.MIN_VALUE, Integer.MAX_VALUE, 1000}) {
            loose.vornID = id;
            loose.northing = loose.easting = 7;
            checkEq(loose.ProjectLatLongToNorthEast(0.5, 0.1), 1, "projection result for handle " + id);
            check(loose.easting == Double.POSITIVE_INFINITY && loose.northing == Double.POSITIVE_INFINITY,
                  "handle " + id + " projects to HUGE_VAL");
            checkEq(loose.ClearVorn4(), 1, "clearing handle " + id);
            checkEq(loose.vornID, 0, "cleared handle " + id);
        }
        check(holdsObject(ll) && holdsObject(utm), "bad handles release nothing");
        ll.ClearVorn4();
        utm.ClearVorn4();
        check(!holdsObject(ll), "cleared object projects to HUGE_VAL");
    }

    private static void fullTable() {
        List<NativeVorn4> all = new ArrayList<>();
        for (int i = 1; i <= 1023; ++i) {
            NativeVorn4 v = make(LATLONG);
            if (v.vornID != i) {
                checkEq(v.vornID, i, "table filled in order");
                break;
            }
            all.add(v);
        }
        checkEq(all.size(), 1023, "every usable slot taken");
        NativeVorn4 extra = make(LATLONG);
        checkEq(extra.vornID, 1024, "full table gives 1024");
        check(!holdsObject(extra), "1024 holds no object");
        extra.ClearVorn4();
        check(holdsObject(all.get(1022)), "handle 1023 intact");
        all.get(499).ClearVorn4();
        checkEq(make(LATLONG).vornID, 500, "a freed slot in a full table is reused");
        for (int i = 1; i <= 1023; ++i) {
            NativeVorn4 v = new NativeVorn4();
            v.vornID = i;
            v.ClearVorn4();
        }
        checkEq(make(LATLONG).vornID, 1, "emptied table starts at 1 again");
        NativeVorn4 v = new NativeVorn4();
        v.vornID = 1;
        v.ClearVorn4();
    }

    private static void zones(Path dir) {
        Object[][] cases = {
            {"square", 5.0, 5.0, 3},
            {"square", 15.0, 5.0, -1},
            {"square", 5.0, 10.0, 3},
            {"square", 5.0, 0.0, -1},
            {"square", 10.0, 10.0, 3},
            {"nullname", 5.0, 5.0, 3},
            {"nodbf", 5.0, 5.0, -1},
            {"twovertex", 10.0, 10.0, 3},
            {"several", 15.0, 5.0, 32},
            {"several", 25.0, 5.0, 33},
            {"several", 10.0, 5.0, 31},
            {"several", 35.0, 5.0, -1},
            {"holed", 5.0, 5.0, -1},
            {"holed", 1.0, 5.0, 5},
            {"doublezone", 5.0, 5.0, 4},
            {"badlabel", 5.0, 5.0, -1},
            {"does_not_exist", 5.0, 5.0, 0},
        };
        NativeVorn4 z = new NativeVorn4();
        for (Object[] c : cases) {
            String name = (String) c[0];
            double lon = (Double) c[1], lat = (Double) c[2];
            z.zoneID = -99;
            checkEq(z.Initialize(lat, lon, dir.resolve(name).toString()), 1, "Initialize result");
            checkEq(z.zoneID, (Integer) c[3], "zone of " + name + " at (" + lon + ", " + lat + ")");
        }
        z.zoneID = -99;
        checkEq(z.Initialize(5.0, 5.0, null), 1, "Initialize with a null path");
        checkEq(z.zoneID, 0, "null path is a file that cannot be opened");

        // Zone selection releases the handle's object but leaves the handle in vornID.
        NativeVorn4 a = make(LATLONG);
        final int handle = a.vornID;
        a.Initialize(5.0, 5.0, dir.resolve("square").toString());
        checkEq(a.zoneID, 3, "zone with a handle");
        checkEq(a.vornID, handle, "vornID keeps its number");
        check(!holdsObject(a), "the object was released");
        checkEq(make(LATLONG).vornID, handle, "its slot is free again");
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 1) throw new IllegalArgumentException("usage: NativeVorn4Test FIXTURE_WRITER");
        Path dir = Files.createTempDirectory("vorn4_zones");
        try {
            Process p = new ProcessBuilder(args[0], dir.toString()).inheritIO().start();
            if (p.waitFor() != 0) throw new IllegalStateException("fixture writer failed");
            handles();
            projection();
            fullTable();
            zones(dir);
        } finally {
            try (Stream<Path> files = Files.walk(dir)) {
                files.sorted(Comparator.reverseOrder()).map(Path::toFile).forEach(File::delete);
            }
        }
        System.out.println(checks + " checks, " + failures + " failures");
        System.exit(failures == 0 ? 0 : 1);
    }
}
