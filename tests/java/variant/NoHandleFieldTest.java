import com.nelmo.geometry.NativeVorn4;

/** Without the vornID field every native method gives 0, changes nothing and raises nothing. */
public class NoHandleFieldTest {
    public static void main(String[] args) {
        int failures = 0;
        NativeVorn4 v = new NativeVorn4();
        for (int round = 0; round < 2; ++round) {
            int[] results = {
                v.InitializeVorn4(new String[] {"+vorn=latlong", "+ellps=WGS84"}),
                v.Initialize(5.0, 5.0, "/nonexistent/zones"),
                v.ProjectLatLongToNorthEast(0.5, 0.1),
                v.ClearVorn4(),
            };
            for (int i = 0; i < results.length; ++i) {
                if (results[i] != 0) {
                    System.out.println("FAIL: method " + i + " gave " + results[i]);
                    ++failures;
                }
            }
            if (v.zoneID != 77 || v.northing != 7.5 || v.easting != 8.5) {
                System.out.println("FAIL: fields changed: " + v.zoneID + " " + v.northing + " " + v.easting);
                ++failures;
            }
        }
        System.out.println("no vornID field: " + failures + " failures");
        System.exit(failures == 0 ? 0 : 1);
    }
}
