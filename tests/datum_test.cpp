// Geocentric conversion against exact references, Helmert shifts in their sign convention, datum
// comparison and the datum stage, the geocent pseudo-projection, and the transformation pipeline:
// its stages, axis handling, per-point rule and failure codes.
#include <gtest/gtest.h>

#include <errno.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"
#include "datum/vorn_datum_private.h"

#include "support/objects.h"

namespace {

using vorn_test::Object;

// Semi-major axis in metres. Besides describing the figure, it turns small angles in radians into
// distances on the ground when the tests below set or measure errors.
constexpr double WGS84_A = 6378137.0;
// Eccentricity squared, (a * a - b * b) / (a * a). The array conversions take this value, while
// the record setup takes the semi-minor axis, so the two have to describe the same figure.
constexpr double WGS84_ES = 0.0066943799901413165;
constexpr double WGS84_B = 6356752.314245179;  // a sqrt(1 - es) as the conversions compute it

// The fields have no fixed meaning; the type that holds a triple gives the order. Geodetic tables
// for the point conversions put latitude first, ChainCase and the transformation cases put
// longitude first, so a triple cannot be moved from one table to another without swapping a and b.
struct Triple {
    double a, b, c;
};
struct GeodeticCase {
    Triple in;  // lat, lon (radians), h (metres)
    Triple xyz;
};
struct GeocentricCase {
    Triple xyz;
    Triple geo;  // lat, lon, h
};
// One shift in three steps: the parameters, the point carried to WGS84, and what is left over when
// it is carried back. The residual is zero in the rows without rotation. It is not zero with
// rotation, because the way back uses the transposed small-angle matrix, which is only nearly the
// inverse.
struct HelmertCase {
    double p[7];  // dx, dy, dz (m), rx, ry, rz (arc seconds), scale difference (ppm)
    Triple point, to_wgs84, residual;
};
// Longitude comes first here because these triples are loaded straight into the x, y and z arrays
// of a transformation, where x is the longitude.
struct ChainCase {
    Triple in, out;  // lon, lat (radians), h (metres)
};

// Exact geocentric {X, Y, Z} (metres) of geodetic {lat, lon, h} doubles on WGS84, from tests/tools/datum_ref.py.
const GeodeticCase kToGeocentric[] = {
    {{-1.5707963267948966, 0.0, -10000.0}, {0.00000000039124976908187347064, 0.0, -6346752.3142451794965}},
    {{-1.5707963267948966, 0.0, 0.0}, {0.00000000039186209248144714723, 0.0, -6356752.3142451794965}},
    {{-1.5707963267948966, 0.0, 10000.0}, {0.00000000039247441588102082382, 0.0, -6366752.3142451794965}},
    {{-1.5707788735023767, 0.6544984694978736, -10000.0}, {88.474325489953986842, 67.888737691676549129, -6346752.3132719887346}},
    {{-1.5707788735023767, 0.6544984694978736, 0.0}, {88.612791769144852247, 67.994986604624729677, -6356752.3132704656475}},
    {{-1.5707788735023767, 0.6544984694978736, 10000.0}, {88.751258048335717652, 68.101235517572910225, -6366752.3132689425604}},
    {{-1.3089969389957472, -2.0987584255231813, -10000.0}, {-832927.17935585368400, -1428243.8227497281888, -6129106.4240953506893}},
    {{-1.3089969389957472, -2.0987584255231813, 0.0}, {-834231.04235271790701, -1430479.5935555547417, -6138765.6823582413722}},
    {{-1.3089969389957472, -2.0987584255231813, 10000.0}, {-835534.90534958213003, -1432715.3643613812946, -6148424.9406211320551}},
    {{-1.0471975511965979, 3.1372293304598076, -10000.0}, {-3192074.2003889389790, 13928.139582006897569, -5491816.8799007951325}},
    {{-1.0471975511965979, 3.1372293304598076, 0.0}, {-3197074.1527925426505, 13949.956128430629673, -5500477.1339386395195}},
    {{-1.0471975511965979, 3.1372293304598076, 10000.0}, {-3202074.1051961463220, 13971.772674854361778, -5509137.3879764839065}},
    {{-0.7853981633974483, 0.0, -10000.0}, {4510519.8110370656901, 0.0, -4480277.3410540542029}},
    {{-0.7853981633974483, 0.0, 0.0}, {4517590.8788489311656, 0.0, -4487348.4088659196779}},
    {{-0.7853981633974483, 0.0, 10000.0}, {4524661.9466607966410, 0.0, -4494419.4766777851529}},
    {{-0.5235987755982989, 0.6544984694978736, -10000.0}, {4378990.2293014745172, 3360117.3830391974124, -3165373.7353836380608}},
    {{-0.5235987755982989, 0.6544984694978736, 0.0}, {4385860.8707701690178, 3365389.4116628541041, -3170373.7353836380612}},
    {{-0.5235987755982989, 0.6544984694978736, 10000.0}, {4392731.5122388635185, 3370661.4402865107958, -3175373.7353836380617}},
    {{-0.26179938779914946, -2.0987584255231813, -10000.0}, {-3099484.4212372116925, -5314773.7137891885648, -1637511.9497448668438}},
    {{-0.26179938779914946, -2.0987584255231813, 0.0}, {-3104350.5041876179929, -5323117.7240306124717, -1640100.1401958920516}},
    {{-0.26179938779914946, -2.0987584255231813, 10000.0}, {-3109216.5871380242933, -5331461.7342720363786, -1642688.3306469172595}},
    {{0.0, 3.1372293304598076, -10000.0}, {-6368076.3799254959345, 27786.151298637223741, 0.0}},
    {{0.0, 3.1372293304598076, 0.0}, {-6378076.2847327032794, 27829.784391484687958, 0.0}},
    {{0.0, 3.1372293304598076, 10000.0}, {-6388076.1895399106242, 27873.417484332152176, 0.0}},
    {{0.17453292519943295, 0.0, -10000.0}, {6272024.7520733313285, 0.0, 1098512.0659586921895}},
    {{0.17453292519943295, 0.0, 0.0}, {6281872.8296034534091, 0.0, 1100248.5477353614929}},
    {{0.17453292519943295, 0.0, 10000.0}, {6291720.9071335754897, 0.0, 1101985.0295120307963}},
    {{0.5235987755982989, 0.6544984694978736, -10000.0}, {4378990.2293014745172, 3360117.3830391974124, 3165373.7353836380608}},
    {{0.5235987755982989, 0.6544984694978736, 0.0}, {4385860.8707701690178, 3365389.4116628541041, 3170373.7353836380612}},
    {{0.5235987755982989, 0.6544984694978736, 10000.0}, {4392731.5122388635185, 3370661.4402865107958, 3175373.7353836380617}},
    {{0.7853981633974483, -2.0987584255231813, -10000.0}, {-2272282.5037487780461, -3896347.1597016392227, 4480277.3410540542029}},
    {{0.7853981633974483, -2.0987584255231813, 0.0}, {-2275844.7237023201235, -3902455.3991372365768, 4487348.4088659196779}},
    {{0.7853981633974483, -2.0987584255231813, 10000.0}, {-2279406.9436558622009, -3908563.6385728339308, 4494419.4766777851529}},
    {{1.0471975511965979, 3.1372293304598076, -10000.0}, {-3192074.2003889389790, 13928.139582006897569, 5491816.8799007951325}},
    {{1.0471975511965979, 3.1372293304598076, 0.0}, {-3197074.1527925426505, 13949.956128430629673, 5500477.1339386395195}},
    {{1.0471975511965979, 3.1372293304598076, 10000.0}, {-3202074.1051961463220, 13971.772674854361778, 5509137.3879764839065}},
    {{1.3962634015954636, 0.0, -10000.0}, {1109428.3890333435265, 0.0, 6249694.8834985694483}},
    {{1.3962634015954636, 0.0, 0.0}, {1111164.8708100128308, 0.0, 6259542.9610286915288}},
    {{1.3962634015954636, 0.0, 10000.0}, {1112901.3525866821351, 0.0, 6269391.0385588136092}},
    {{1.5690509975429023, 0.6544984694978736, -10000.0}, {8847.4279666832053378, 6788.8702530358416132, 6346742.5823401811789}},
    {{1.5690509975429023, 0.6544984694978736, 0.0}, {8861.2745875731096258, 6799.4951389369784222, 6356742.5671093140559}},
    {{1.5690509975429023, 0.6544984694978736, 10000.0}, {8875.1212084630139138, 6810.1200248381152312, 6366742.5518784469329}},
    {{1.5707963267948966, -2.0987584255231813, -10000.0}, {-0.00000000019710145218851916446, -0.00000000033797544193594333967, 6346752.3142451794965}},
    {{1.5707963267948966, -2.0987584255231813, 0.0}, {-0.00000000019740992478276043240, -0.00000000033850438862916253967, 6356752.3142451794965}},
    {{1.5707963267948966, -2.0987584255231813, 10000.0}, {-0.00000000019771839737700170034, -0.00000000033903333532238173966, 6366752.3142451794965}},
};

// Exact geodetic {lat, lon, h} of geocentric {X, Y, Z} doubles on WGS84 (on the polar axis the
// longitude is 0), from tests/tools/datum_ref.py.
const GeocentricCase kToGeodetic[] = {
    {{3.912497690818735e-10, 0.0, -6346752.314245179}, {-1.5707963267948966192, 0.0, -10000.000000000200961}},
    {{3.9186209248144716e-10, 0.0, -6356752.314245179}, {-1.5707963267948966192, 0.0, -0.00000000020096097160001578107}},
    {{3.9247441588102083e-10, 0.0, -6366752.314245179}, {-1.5707963267948966192, 0.0, 9999.9999999997990390}},
    {{88.47432548995398, 67.88873769167655, -6346752.313271989}, {-1.5707788735023766602, 0.65449846949787365047, -9999.9999999996200607}},
    {{88.61279176914485, 67.99498660462473, -6356752.3132704655}, {-1.5707788735023766602, 0.65449846949787360971, -0.00000000017669383615114854802}},
    {{88.75125804833571, 68.10123551757292, -6366752.313268943}, {-1.5707788735023766602, 0.65449846949787366986, 10000.000000000197996}},
    {{-832927.1793558537, -1428243.822749728, -6129106.42409535}, {-1.3089969389957472002, -2.0987584255231812948, -10000.000000000375443}},
    {{-834231.042352718, -1430479.5935555547, -6138765.682358242}, {-1.3089969389957472123, -2.0987584255231812807, 0.00000000026585696944158862933}},
    {{-835534.9053495821, -1432715.3643613814, -6148424.940621132}, {-1.3089969389957471956, -2.0987584255231812061, 9999.9999999999923898}},
    {{-3192074.200388939, 13928.139582006897, -5491816.879900795}, {-1.0471975511965978558, 3.1372293304598075639, -9999.9999999996913754}},
    {{-3197074.1527925427, 13949.95612843063, -5500477.133938639}, {-1.0471975511965978383, 3.1372293304598075638, -0.000000000053775982148130441029}},
    {{-3202074.1051961463, 13971.772674854361, -5509137.387976483}, {-1.0471975511965978208, 3.1372293304598075638, 9999.9999999995838234}},
    {{4510519.811037065, 0.0, -4480277.341054054}, {-0.78539816339744827934, 0.0, -10000.000000000321454}},
    {{4517590.878848931, 0.0, -4487348.408865919}, {-0.78539816339744827939, 0.0, -0.00000000048507756724034096616}},
    {{4524661.946660796, 0.0, -4494419.476677785}, {-0.78539816339744827944, 0.0, 9999.9999999993512990}},
    {{4378990.229301474, 3360117.3830391974, -3165373.735383638}, {-0.52359877559829897154, 0.65449846949787365450, -10000.000000000252714}},
    {{4385860.870770169, 3365389.4116628543, -3170373.735383638}, {-0.52359877559829891054, 0.65449846949787357988, 0.00000000041663643799978237867}},
    {{4392731.512238864, 3370661.4402865106, -3175373.735383638}, {-0.52359877559829893009, 0.65449846949787354117, 10000.000000000200611}},
    {{-3099484.4212372117, -5314773.713789188, -1637511.949744867}, {-0.26179938779914948582, -2.0987584255231812780, -10000.000000000205330}},
    {{-3104350.504187618, -5323117.724030612, -1640100.140195892}, {-0.26179938779914946623, -2.0987584255231812840, -0.00000000042400129406214675035}},
    {{-3109216.587138024, -5331461.734272037, -1642688.3306469172}, {-0.26179938779914944932, -2.0987584255231812139, 10000.000000000194685}},
    {{-6368076.379925496, 27786.151298637225, 0.0}, {0.0, 3.1372293304598075634, -9999.9999999999896045}},
    {{-6378076.284732703, 27829.78439148469, 0.0}, {0.0, 3.1372293304598075633, -0.00000000015984628066511571853}},
    {{-6388076.18953991, 27873.417484332153, 0.0}, {0.0, 3.1372293304598075633, 9999.9999999996699120}},
    {{6272024.752073332, 0.0, 1098512.0659586922}, {0.17453292519943294238, 0.0, -9999.9999999995922214}},
    {{6281872.829603453, 0.0, 1100248.5477353614}, {0.17453292519943293726, 0.0, -0.00000000025783260311573266960}},
    {{6291720.9071335755, 0.0, 1101985.0295120308}, {0.17453292519943294280, 0.0, 10000.000000000034160}},
    {{4378990.229301474, 3360117.3830391974, 3165373.735383638}, {0.52359877559829897154, 0.65449846949787365450, -10000.000000000252714}},
    {{4385860.870770169, 3365389.4116628543, 3170373.735383638}, {0.52359877559829891054, 0.65449846949787357988, 0.00000000041663643799978237867}},
    {{4392731.512238864, 3370661.4402865106, 3175373.735383638}, {0.52359877559829893009, 0.65449846949787354117, 10000.000000000200611}},
    {{-2272282.5037487783, -3896347.1597016393, 4480277.341054054}, {0.78539816339744823283, -2.0987584255231812879, -10000.000000000025756}},
    {{-2275844.72370232, -3902455.3991372366, 4487348.408865919}, {0.78539816339744824733, -2.0987584255231812085, -0.00000000028090155172286713542}},
    {{-2279406.943655862, -3908563.638572834, 4494419.476677785}, {0.78539816339744823576, -2.0987584255231812182, 9999.9999999996298322}},
    {{-3192074.200388939, 13928.139582006897, 5491816.879900795}, {1.0471975511965978558, 3.1372293304598075639, -9999.9999999996913754}},
    {{-3197074.1527925427, 13949.95612843063, 5500477.133938639}, {1.0471975511965978383, 3.1372293304598075638, -0.000000000053775982148130441029}},
    {{-3202074.1051961463, 13971.772674854361, 5509137.387976483}, {1.0471975511965978208, 3.1372293304598075638, 9999.9999999995838234}},
    {{1109428.3890333436, 0.0, 6249694.883498569}, {1.3962634015954635528, 0.0, -10000.000000000402450}},
    {{1111164.8708100128, 0.0, 6259542.961028691}, {1.3962634015954635834, 0.0, -0.00000000015088722785003921168}},
    {{1112901.3525866822, 0.0, 6269391.038558814}, {1.3962634015954635780, 0.0, 10000.000000000141106}},
    {{8847.427966683204, 6788.870253035841, 6346742.582340181}, {1.5690509975429023371, 0.65449846949787363823, -10000.000000000305049}},
    {{8861.274587573109, 6799.495138936978, 6356742.567109314}, {1.5690509975429023371, 0.65449846949787361645, -0.00000000026242859491428277558}},
    {{8875.121208463013, 6810.120024838116, 6366742.551878447}, {1.5690509975429023370, 0.65449846949787365923, 9999.9999999997801930}},
    {{-1.9710145218851917e-10, -3.3797544193594334e-10, 6346752.314245179}, {1.5707963267948966192, 0.0, -10000.000000000200961}},
    {{-1.9740992478276042e-10, -3.3850438862916256e-10, 6356752.314245179}, {1.5707963267948966192, 0.0, -0.00000000020096097160001578107}},
    {{-1.977183973770017e-10, -3.3903333532238174e-10, 6366752.314245179}, {1.5707963267948966192, 0.0, 9999.9999999997990390}},
    {{0.0, 0.0, 6356752.314245179}, {1.5707963267948966192, 0.0, -0.00000000020096097160001578107}},
    {{6378137.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
    {{0.0, 0.0, -6366752.314245179}, {-1.5707963267948966192, 0.0, 9999.9999999997990390}},
    {{1000.0, -2000.0, 3000.0}, {1.5220019581470275788, -1.1071487177940905030, -6353697.7802045810493}},
    {{-4000000.0, 3000000.0, -2500000.0}, {-0.46671891006792991858, 2.4980915447965088517, -783669.61364896110297}},
};

// Helmert parameters (metres, arc seconds, ppm), a point, the point shifted towards WGS84 and the
// residual of there and back, exact, from tests/tools/datum_ref.py.
const HelmertCase kHelmert[] = {
    {{100.0, -50.5, 20.25, 0.0, 0.0, 0.0, 0.0}, {3980581.21, 97.0, 4966824.52}, {3980681.2099999999627, 46.500000000000000000, 4966844.7699999995530}, {0.0, 0.0, 0.0}},
    {{-446.448, 125.157, -542.06, -0.15, -0.247, -0.842, 20.489}, {3980581.21, 97.0, 4966824.52}, {3980210.3726808605757, 209.52145049491810786, 4966388.9920000795810}, {0.000057295023343737555810, -0.000027744158416301693993, -0.0000020682260958837467597}},
    {{582.0, 105.0, 414.0, -1.04, -0.35, 3.08, 8.3}, {3980581.21, 97.0, 4966824.52}, {3981187.8193599732559, 286.48362394759299451, 4967286.4986512961252}, {0.0012729694911605779793, 0.000091816070800245201440, 0.00044026749856723601652}},
    {{0.0, 0.0, 0.0, 10.0, 0.0, 0.0, 0.0}, {3980581.21, 97.0, 4966824.52}, {3980581.2099999999627, -143.79844789663039939, 4966824.5247026922597}, {0.0, 0.00000022799297622924949782, 0.011674238193022819021}},
    {{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -100.0}, {3980581.21, 97.0, 4966824.52}, {3980183.1518789999628, 96.990300000000000000, 4966327.8375479995530}, {0.0, 0.0, 0.0}},
};

// Geodetic {lon, lat, h} on International 1924 with +towgs84=-87,-98,-121,0.5,-0.3,1.2,4.5 and the
// exact geodetic {lon, lat, h} on WGS84, from tests/tools/datum_ref.py.
const ChainCase kIntlToWgs84[] = {
    {{0.039269908169872414, 0.8464846872172499, 0.0}, {0.039250751212085443846, 0.84647006735461010558, 77.730165304621833783}},
    {{2.6354471705114375, -0.5890486225480862, 500.0}, {2.6354752007842630160, -0.58904877226355786205, 842.53051208128204709}},
    {{-0.3490658503988659, 1.2217304763960306, 0.0}, {-0.34912329470318304718, 1.2217224061441007563, 68.777680860042632101}},
    {{0.0, 0.0, 0.0}, {-0.0000095466805041810384580, -0.000017634068457502684553, 192.70402172288334907}},
};

struct EveryPointCase {
    Triple xyz, geo;
    double cond;
};

// X, Y, Z (metres) and the exact geodetic latitude (rad) and height (m) on the WGS84 record,
// and the largest change of the latitude that one ulp of X, Y or Z makes (the problem's own
// conditioning, large only at the evolute's cusps), from tests/tools/geocent_ref.py.
const EveryPointCase kEveryKindOfPoint[] = {
    {{100.0, 100.0, 100.0}, {1.5675029570706415993, 0.7853981633974483, -6356652.0813691967535}, 2.34e-19},
    {{100.0, 0.0, 0.0}, {1.5684621290518381473, 0.0, -6356752.1975353994024}, 3.32e-19},
    {{0.0, 0.0, 100.0}, {1.5707963267948966192, 0.0, -6356652.3142451795021}, 0},
    {{0.0, 0.0, -100.0}, {-1.5707963267948966192, 0.0, -6356652.3142451795021}, 0},
    {{30000.0, 0.0, 5000.0}, {0.91352813577074166539, 0.0, -6342455.9181959622955}, 8.71e-17},
    {{30000.0, 0.0, 0.0}, {0.79341037586391877853, 0.0, -6346239.7414715990515}, 1.2e-16},
    {{-30000.0, 20000.0, -0.001}, {-0.56680255743976724479, 2.5535900500422257, -6341561.8925300119647}, 1.33e-16},
    {{34124.10187853944, 13933.648742762784, 887.4479906887444}, {0.58933180878461355656, 0.3876605482026707, -6340403.7492840134149}, 2.54e-16},
    {{42697.67270715754, 0.0, 0.0}, {1.0283028710011481373e-6, 0.0, -6335439.3272928424631}, 1.67e-10},
    {{42697.0, 0.0, 1.0}, {0.036416976321414410229, 0.0, -6335439.9724672544078}, 3.17e-15},
    {{43000.0, 0.0, 0.0}, {0.0, 0.0, -6335137.0}, 0},
    {{0.0, 0.0, 42841.31151331366}, {1.5707963267948966192, 0.0, -6313911.0027318658422}, 0},
    {{1.0, 0.0, 42841.0}, {1.5707846557745620021, 0.0, -6313911.3142393439919}, 2.59e-21},
    {{5.0, 5.0, -28000.0}, {-1.5706965111977714991, 0.7853981633974483, -6328752.3138922780743}, 8.87e-21},
    {{1e-300, 0.0, 0.0}, {1.5707963267948966192, 0.0, -6356752.3142451795021}, 0},
    {{0.0, 0.0, -1e-300}, {-1.5707963267948966192, 0.0, -6356752.3142451795021}, 0},
    {{3e-310, 0.0, 1e-300}, {1.5707963267948966192, 0.0, -6356752.3142451795021}, 0},
    {{6378137.0, 0.0, 0.0}, {0.0, 0.0, 1.7047259489733306462e-44}, 0},
    {{0.0, 0.0, -6356752.314245179}, {-1.5707963267948966192, 0.0, -2.065117342496731766e-10}, 0},
    {{3000000.0, -4000000.0, 3500000.0}, {0.61402410842725906649, -0.9272952180016122, -267801.44961895511449}, 6.25e-17},
    {{10000000000.0, 20000000000.0, -30000000000.0}, {-0.9302745620829483023, 1.1071487177940904, 37410209469.794513421}, 7.31e-17},
    {{1e+17, 1.0, 1e+17}, {0.78539816339759952197, 1e-17, 141421356230942051.25}, 8.0e-17},
    {{4e+18, 0.0, -3e+18}, {-0.64350110879328849073, 0.0, 4999999999993629553.2}, 8.19e-17},
    {{1e+300, 1e+300, 1e+300}, {0.61547970867038734107, 0.7853981633974483, 1.7320508075688773845e+300}, 7.01e-17},
    {{-1.2e+308, 0.0, 1e+308}, {0.69473827619670322884, 3.141592653589793, 1.5620499351813308346e+308}, 9.82e-17},
};

// Builds the record that the point conversions read. The semi-minor axis is computed from es with
// a * sqrt(1 - es) instead of being typed in, so that results agree to the last bit with the array
// functions, which start from es; ArrayFunctions compares them with EXPECT_EQ. The status is
// checked with EXPECT because ASSERT cannot be used in a function that returns a value.
GeocentricInfo wgs84_record() {
    GeocentricInfo gi{};
    EXPECT_EQ(vorn_Set_Geocentric_Parameters(&gi, WGS84_A, WGS84_A * sqrt(1 - WGS84_ES)), 0);
    return gi;
}

TEST(Geocentric, EllipsoidCheck) {
    const double nan = std::nan("");
    // The status is a set of bits, one for each broken rule. With a = -1 and b = 2 the major axis
    // is not positive and b exceeds a, so two bits are set. With a = -1 and b = -2 both axes are
    // bad, but b is still the smaller one and the order bit stays clear.
    struct Case {
        double a, b;
        long status;
    } cases[] = {
        {0, -1, GEOCENT_ERR_SEMI_MAJOR | GEOCENT_ERR_SEMI_MINOR},
        {1, 2, GEOCENT_ERR_AXES_ORDER},
        {-1, -2, GEOCENT_ERR_SEMI_MAJOR | GEOCENT_ERR_SEMI_MINOR},
        {-1, 2, GEOCENT_ERR_SEMI_MAJOR | GEOCENT_ERR_AXES_ORDER},
        {6378137, nan, GEOCENT_ERR_SEMI_MINOR},  // the b of an eccentricity above 1
        {HUGE_VAL, 1, GEOCENT_ERR_SEMI_MAJOR},
        {1, 1, 0},
        {6378137, 6356752.314245179, 0},
    };
    for (const Case &c : cases) {
        // The six fields start as 1 to 6, values that none of the figures would produce together,
        // so that a write made before the check has finished can be seen in the first and the last
        // field.
        GeocentricInfo gi{1, 2, 3, 4, 5, 6};
        EXPECT_EQ(vorn_Set_Geocentric_Parameters(&gi, c.a, c.b), c.status) << c.a << " " << c.b;
        if (c.status) {
            EXPECT_EQ(gi.Geocent_a, 1);  // a rejected figure leaves the record alone
            EXPECT_EQ(gi.Geocent_ep2, 6);
            continue;
        }
        // The derived fields are compared exactly, so the expressions here have to keep the same
        // order of operations as the setup. Both eccentricities divide the same difference of
        // squares, e2 by the square of a and ep2 by the square of b; for the sphere with a = b = 1
        // both are 0.
        EXPECT_EQ(gi.Geocent_a2, c.a * c.a);
        EXPECT_EQ(gi.Geocent_b2, c.b * c.b);
        EXPECT_EQ(gi.Geocent_e2, (c.a * c.a - c.b * c.b) / (c.a * c.a));
        EXPECT_EQ(gi.Geocent_ep2, (c.a * c.a - c.b * c.b) / (c.b * c.b));
        double a = 0, b = 0;
        vorn_Get_Geocentric_Parameters(&gi, &a, &b);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
}

// Over the whole surface and 10 km above and below it the closed form holds to a few units in the
// last place of the coordinates (ulp of 6.4e6 m is 9.3e-10 m).
TEST(Geocentric, GeodeticToGeocentricMatchesTheClosedForm) {
    GeocentricInfo gi = wgs84_record();
    // Holds the largest deviation found in X, Y or Z over the whole table, so one bound covers
    // each row and coordinate.
    double worst = 0;
    for (const GeodeticCase &c : kToGeocentric) {
        double X, Y, Z;
        ASSERT_EQ(vorn_Convert_Geodetic_To_Geocentric(&gi, c.in.a, c.in.b, c.in.c, &X, &Y, &Z), 0);
        worst = std::max({worst, fabs(X - c.xyz.a), fabs(Y - c.xyz.b), fabs(Z - c.xyz.c)});
    }
    // 3e-9 m is about three units in the last place at 6.4e6 m, which leaves room for the rounding
    // of the trigonometric functions and the products but not for a wrong term in the formula.
    EXPECT_LE(worst, 3e-9);
}

TEST(Geocentric, LatitudeAndLongitudeRanges) {
    GeocentricInfo gi = wgs84_record();
    // Fixes the height at 0 and passes the status through, so each check below only varies the
    // angles. The output triple is written only when the latitude is accepted.
    auto convert = [&](double lat, double lon, Triple *out) {
        return vorn_Convert_Geodetic_To_Geocentric(&gi, lat, lon, 0, &out->a, &out->b, &out->c);
    };
    // pi / 2 is about 1.570796, so 1.5715 lies 0.0007 beyond the pole and is still taken as the
    // pole itself. Comparing with the converted pole, not with a constant, allows for the tiny X
    // that remains because the double nearest pi / 2 is not exactly a right angle.
    Triple pole{}, south{}, got{};
    ASSERT_EQ(convert(M_HALFPI, 0.3, &pole), 0);
    ASSERT_EQ(convert(-M_HALFPI, 0.3, &south), 0);
    // Up to a thousandth beyond a pole is the pole itself.
    ASSERT_EQ(convert(1.5715, 0.3, &got), 0);
    EXPECT_EQ(got.c, pole.c);
    EXPECT_EQ(got.a, pole.a);
    ASSERT_EQ(convert(-1.5715, 0.3, &got), 0);
    EXPECT_EQ(got.c, south.c);
    // The tolerated margin ends at 1.001 * pi / 2, which is 1.5723671 to seven places; the value
    // listed at that end is already refused. Infinities and NaN are refused in the same way, and
    // the outputs keep the 7 and 9 they held before the call.
    for (double lat : {1.6, -1.6, 1.5723671231216914, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        Triple untouched{7, 8, 9};
        EXPECT_EQ(convert(lat, 0.3, &untouched), GEOCENT_ERR_LATITUDE) << lat;
        EXPECT_EQ(untouched.a, 7);
        EXPECT_EQ(untouched.c, 9);
    }
    // Only longitudes above pi are brought back, by one turn.
    Triple reduced{};
    ASSERT_EQ(convert(0.7, 4.0, &got), 0);
    ASSERT_EQ(convert(0.7, 4.0 - M_TWOPI, &reduced), 0);
    // Exact equality holds because 4.0 is first reduced to 4.0 - 2 pi, about -2.283, and then
    // follows the same path as the longitude that was reduced by hand.
    EXPECT_EQ(got.a, reduced.a);
    EXPECT_EQ(got.b, reduced.b);
    ASSERT_EQ(convert(0.7, -4.0, &got), 0);
    // A longitude of -4.0 is used as it is. Sine and cosine repeat after a full turn, so the point
    // lies at -4.0 + 2 pi, about 2.283, and only the rounding differs from a reduced longitude.
    EXPECT_NEAR(atan2(got.b, got.a), -4.0 + M_TWOPI, 1e-15);
}

// Against the exact inverse of tests/tools/datum_ref.py. Within 10 km of the surface: latitude to
// an ulp (2.2e-16 rad, 1.4 nm), longitude to an ulp, height to 3e-9 m; farther out still within
// 1e-13 rad.
TEST(Geocentric, GeocentricToGeodeticMatchesTheExactInverse) {
    GeocentricInfo gi = wgs84_record();
    for (const GeocentricCase &c : kToGeodetic) {
        double lat, lon, h;
        vorn_Convert_Geocentric_To_Geodetic(&gi, c.xyz.a, c.xyz.b, c.xyz.c, &lat, &lon, &h);
        SCOPED_TRACE(testing::Message() << c.xyz.a << " " << c.xyz.b << " " << c.xyz.c);
        const bool near_surface = fabs(c.geo.c) <= 10001;
        EXPECT_NEAR(lon, c.geo.b, 5e-16);
        EXPECT_NEAR(lat, c.geo.a, near_surface ? 2.3e-16 : 1e-13);
        EXPECT_NEAR(h, c.geo.c, near_surface ? 3e-9 : 1e-8);
    }

    // The centre, and the pole seen from the axis.
    double lat, lon, h;
    vorn_Convert_Geocentric_To_Geodetic(&gi, 0, 0, 0, &lat, &lon, &h);
    EXPECT_EQ(lat, M_HALFPI);
    EXPECT_EQ(lon, 0);
    EXPECT_EQ(h, -WGS84_B);
    vorn_Convert_Geocentric_To_Geodetic(&gi, 0, 0, WGS84_B, &lat, &lon, &h);
    EXPECT_EQ(lat, M_HALFPI);
    EXPECT_EQ(lon, 0);
    EXPECT_NEAR(h, 0, 1e-9);
}

// Every finite point, the centre's neighbourhood included: latitude within two ulps (4.5e-16 rad)
// beyond what one ulp of the input itself changes (up to 1.7e-10 rad next to the evolute's cusp),
// height within 3e-9 m or 7e-16 of the distance from the centre. Within the evolute (points less
// than 43 km from the centre) the nearest point of the ellipsoid is found on the point's own side of
// the equator; converted back, the result gives the point again.
TEST(Geocentric, EveryFinitePointMatchesTheExactInverse) {
    GeocentricInfo gi = wgs84_record();
    for (const EveryPointCase &c : kEveryKindOfPoint) {
        const double X = c.xyz.a, Y = c.xyz.b, Z = c.xyz.c;
        SCOPED_TRACE(testing::Message() << X << " " << Y << " " << Z);
        double lat, lon, h;
        vorn_Convert_Geocentric_To_Geodetic(&gi, X, Y, Z, &lat, &lon, &h);
        const double R = std::max({fabs(X), fabs(Y), fabs(Z), WGS84_A});
        EXPECT_NEAR(lat, c.geo.a, 4.5e-16 + c.cond);
        EXPECT_NEAR(lon, c.geo.b, 5e-16);
        EXPECT_NEAR(h, c.geo.c, std::max(3e-9, 7e-16 * R));
        if (R > 1e20) continue;  // the way back would need more than a double's digits in cos(lat)
        double X2, Y2, Z2;
        ASSERT_EQ(vorn_Convert_Geodetic_To_Geocentric(&gi, lat, lon, h, &X2, &Y2, &Z2), 0);
        // X, Y, Z come back within the rounding of terms of 6.4e6 m; Y as well on the axis, where the
        // longitude is 0 by definition.
        EXPECT_NEAR(X2, X, 5e-9 + 1e-15 * R);
        EXPECT_NEAR(Y2, Y, 5e-9 + 1e-15 * R);
        EXPECT_NEAR(Z2, Z, 5e-9 + 1e-15 * R);
    }
    // Beyond the largest double the height has no value: the array function fails the point.
    double x = -1.5e308, y = 0.0, z = 1e308;
    EXPECT_EQ(vorn_geocentric_to_geodetic(WGS84_A, WGS84_ES, 1, 1, &x, &y, &z), 0);
    EXPECT_EQ(x, HUGE_VAL);
    EXPECT_EQ(y, HUGE_VAL);
}

// There and back over a grid of the surface and heights from -10 km to 1000 km: a few nanometres,
// the rounding of X, Y, Z themselves (half an ulp of 6.4e6 m is 4.7e-10 m) and of the height's
// difference of terms near 6.4e6 m; the iteration's own stopping error is far below that.
TEST(Geocentric, RoundTrip) {
    GeocentricInfo gi = wgs84_record();
    double worst_h = 0, worst_pos = 0;
    // 181 latitudes, 52 longitudes and 4 heights make 37648 points. Both poles and the longitude
    // -180 are among them, which is where the longitude error needs the special care taken below.
    for (int i = -90; i <= 90; ++i)
        for (int j = -180; j < 180; j += 7)
            for (double h : {-10000.0, 0.0, 10000.0, 1000000.0}) {
                const double lat = i * DEG_TO_RAD, lon = j * DEG_TO_RAD;
                double X, Y, Z, lat2, lon2, h2;
                ASSERT_EQ(vorn_Convert_Geodetic_To_Geocentric(&gi, lat, lon, h, &X, &Y, &Z), 0);
                vorn_Convert_Geocentric_To_Geodetic(&gi, X, Y, Z, &lat2, &lon2, &h2);
                worst_h = std::max(worst_h, fabs(h2 - h));
                // At a pole the longitude carries no position, so its difference is dropped.
                // Elsewhere remainder() folds the difference into -pi to pi: -180 degrees may come
                // back as +180, a whole turn away in number but the same place. The cosine shrinks
                // the difference to the length it has on its parallel.
                const double dlon = abs(i) == 90 ? 0 : remainder(lon2 - lon, M_TWOPI) * cos(lat);
                // Latitude and longitude errors are joined into one angle and scaled by the
                // semi-major axis, which gives a distance in metres that can be held against the
                // same bound as the height.
                worst_pos = std::max(worst_pos, hypot(lat2 - lat, dlon) * WGS84_A);
            }
    EXPECT_LE(worst_h, 4e-9);
    EXPECT_LE(worst_pos, 4e-9);
}

TEST(Geocentric, ArrayFunctions) {
    // Stride 2: the odd slots belong to someone else and stay as they are.
    double x[] = {0.3, -1, HUGE_VAL, -1, 0.1, -1, 0.2, -1};
    // With a stride of 2, the four points sit in slots 0, 2, 4 and 6: one good point, one already
    // marked as failed by HUGE_VAL in x, one latitude of 1.6 beyond the margin and one NaN
    // latitude.
    double y[] = {0.5, -1, 0.4, -1, 1.6, -1, std::nan(""), -1};
    double z[] = {100, -1, 5, -1, 6, -1, 7, -1};
    // The result reports that some latitude was refused, yet the loop goes on: the good point is
    // converted and only the bad ones are marked. A caller that stops at a result other than 0
    // would pass over converted data in the same arrays.
    EXPECT_EQ(vorn_geodetic_to_geocentric(WGS84_A, WGS84_ES, 4, 2, x, y, z), VORN_ERR_LATLON_LIMITS);
    GeocentricInfo gi = wgs84_record();
    double X, Y, Z;
    // The point function takes latitude before longitude, while the arrays hold longitude in x and
    // latitude in y, hence 0.5 and 0.3 in swapped order. Both routes have to give identical bits.
    vorn_Convert_Geodetic_To_Geocentric(&gi, 0.5, 0.3, 100, &X, &Y, &Z);
    EXPECT_EQ(x[0], X);
    EXPECT_EQ(y[0], Y);
    EXPECT_EQ(z[0], Z);
    EXPECT_EQ(x[2], HUGE_VAL);  // a failed point is skipped
    EXPECT_EQ(y[2], 0.4);
    EXPECT_EQ(z[2], 5);
    for (int k : {4, 6}) {  // rejected latitudes fail their point, height left
        EXPECT_EQ(x[k], HUGE_VAL);
        EXPECT_EQ(y[k], HUGE_VAL);
    }
    EXPECT_EQ(z[4], 6);
    // Each odd slot still holds -1 in all three arrays, so the sum is -3.
    for (int k = 1; k < 8; k += 2) EXPECT_EQ(x[k] + y[k] + z[k], -3);

    // The same arrays go back through the inverse. The points marked by the first call are skipped
    // because x is HUGE_VAL, and they do not turn the result into an error: it is 0 although only
    // one of the four points was converted.
    EXPECT_EQ(vorn_geocentric_to_geodetic(WGS84_A, WGS84_ES, 4, 2, x, y, z), 0);
    EXPECT_NEAR(x[0], 0.3, 1e-15);
    EXPECT_NEAR(y[0], 0.5, 1e-15);
    EXPECT_NEAR(z[0], 100, 1e-8);
    EXPECT_EQ(x[2], HUGE_VAL);
    EXPECT_EQ(x[4], HUGE_VAL);

    // Infinite or NaN geocentric coordinates have no position.
    double gx[] = {-HUGE_VAL, 1e6, std::nan(""), 0};
    double gy[] = {0, HUGE_VAL, 0, 0};
    double gz[] = {0, 0, 0, std::nan("")};
    // Four ways of being unusable: negative infinity in x, infinity in y, NaN in x and NaN in z.
    // The inverse reports none of them by its result; it replaces x and y by HUGE_VAL, the mark
    // that later steps look for, so callers have to check the points.
    EXPECT_EQ(vorn_geocentric_to_geodetic(WGS84_A, WGS84_ES, 4, 1, gx, gy, gz), 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(gx[k], HUGE_VAL) << k;
        EXPECT_EQ(gy[k], HUGE_VAL) << k;
    }

    // A rejected figure converts nothing; a sphere (es 0) has b = a exactly.
    for (double es : {1.0, 1.5, -0.1}) {
        // With b = a * sqrt(1 - es), an es of 1 gives b = 0, 1.5 gives the root of a negative
        // number and so NaN, and -0.1 gives a b larger than a. Each breaks a rule of the ellipsoid
        // check, and both directions return before they touch the point.
        double px = 0.1, py = 0.2, pz = 3;
        EXPECT_EQ(vorn_geodetic_to_geocentric(WGS84_A, es, 1, 1, &px, &py, &pz), VORN_ERR_GEOCENTRIC_Z_ELLPS) << es;
        EXPECT_EQ(vorn_geocentric_to_geodetic(WGS84_A, es, 1, 1, &px, &py, &pz), VORN_ERR_GEOCENTRIC_Z_ELLPS) << es;
        EXPECT_EQ(px, 0.1);
        EXPECT_EQ(pz, 3);
    }
    // The north pole of a sphere with radius 1000. Z comes out as exactly 1000, so nothing may be
    // lost in computing b from an es of 0.
    double sx = 0, sy = M_HALFPI, sz = 0;
    EXPECT_EQ(vorn_geodetic_to_geocentric(1000, 0, 1, 1, &sx, &sy, &sz), 0);
    EXPECT_EQ(sz, 1000);
}

// Builds an object in the default context and hands its ownership to the caller. A definition that
// is refused is reported together with its text and vorn_errno. The check is an EXPECT since the
// function returns a value, so the calling test goes on after the report.
Object make(const std::string &def) {
    Object P(vorn_init_plus(def.c_str()));
    EXPECT_TRUE(P) << def << ": " << vorn_errno;
    return P;
}

TEST(Helmert, ShiftsInTheirSignConvention) {
    for (const HelmertCase &c : kHelmert) {
        std::string text = "+vorn=latlong +ellps=WGS84 +towgs84=";
        // The numbers reach the object only as text, in the order dx, dy, dz, rx, ry, rz, scale.
        // %.17g writes enough digits to restore a double exactly, so the parser cannot add an
        // error of its own to the 2e-9 m allowed below. Zero terms are written as well, which
        // keeps each value in its place.
        for (int i = 0; i < 7; ++i) {
            char v[32];
            snprintf(v, sizeof v, "%s%.17g", i ? "," : "", c.p[i]);
            text += v;
        }
        Object P = make(text);
        SCOPED_TRACE(text);
        // The second point carries the failure mark in x and recognisable numbers in y and z. It
        // has to come out of both directions untouched, or the mark would be lost when the shift
        // was added to it.
        double x[] = {c.point.a, HUGE_VAL}, y[] = {c.point.b, 5}, z[] = {c.point.c, 6};
        EXPECT_EQ(vorn_geocentric_to_wgs84(P.get(), 2, 1, x, y, z), 0);
        EXPECT_NEAR(x[0], c.to_wgs84.a, 2e-9);
        EXPECT_NEAR(y[0], c.to_wgs84.b, 2e-9);
        EXPECT_NEAR(z[0], c.to_wgs84.c, 2e-9);
        EXPECT_EQ(y[1], 5);
        // Back: the transposed rotation leaves its second-order residual, neither zero nor more.
        EXPECT_EQ(vorn_geocentric_from_wgs84(P.get(), 2, 1, x, y, z), 0);
        // The fourth row shows where the residual comes from. A rotation of 10 arc seconds is
        // 4.848e-5 rad. There and back multiply to the identity plus the square of that angle,
        // 2.35e-9, and 2.35e-9 times the Z of 4966824.52 m gives the 0.01167 m in the table. An
        // exact inverse would bring this to zero and fail the check.
        EXPECT_NEAR(x[0] - c.point.a, c.residual.a, 3e-9);
        EXPECT_NEAR(y[0] - c.point.b, c.residual.b, 3e-9);
        EXPECT_NEAR(z[0] - c.point.c, c.residual.c, 3e-9);
        EXPECT_EQ(x[1], HUGE_VAL);
        EXPECT_EQ(z[1], 6);
    }
    // Other datum kinds leave the points alone.
    for (const char *def : {"+vorn=latlong +ellps=WGS84", "+vorn=latlong +datum=WGS84", "+vorn=latlong +ellps=WGS84 +nadgrids=@x"}) {
        // An unknown datum, WGS84 itself and a grid datum. The coordinates 1, 2 and 3 go through
        // both directions, and their sum is still 6.
        Object P = make(def);
        double x = 1, y = 2, z = 3;
        vorn_geocentric_to_wgs84(P.get(), 1, 1, &x, &y, &z);
        vorn_geocentric_from_wgs84(P.get(), 1, 1, &x, &y, &z);
        EXPECT_EQ(x + y + z, 6) << def;
    }
}

TEST(Datum, Comparison) {
    struct Case {
        const char *a, *b;
        int same;
    } cases[] = {
        {"+ellps=WGS84 +towgs84=1,2,3", "+ellps=WGS84 +towgs84=1,2,3", 1},
        {"+ellps=WGS84 +towgs84=1,2,3", "+ellps=WGS84 +towgs84=1,2,4", 0},
        {"+ellps=WGS84 +towgs84=1,2,3", "+ellps=GRS80 +towgs84=1,2,3", 1},              // same a, es within 3.3e-11
        {"+ellps=WGS84 +towgs84=1,2,3", "+a=6378137 +es=0.0066944 +towgs84=1,2,3", 0},  // es 2e-9 apart
        {"+ellps=WGS84 +towgs84=1,2,3,4,5,6,7", "+ellps=WGS84 +towgs84=1,2,3,4,5,6,7", 1},
        {"+ellps=WGS84 +towgs84=1,2,3,4,5,6,7", "+ellps=WGS84 +towgs84=1,2,3,4,5,6,8", 0},
        {"+ellps=WGS84 +towgs84=1,2,3", "+ellps=WGS84 +towgs84=1,2,3,4,5,6,7", 0},
        {"+ellps=clrk66 +nadgrids=a,b", "+ellps=clrk66 +nadgrids=a,b", 1},
        {"+ellps=clrk66 +nadgrids=a,b", "+ellps=clrk66 +nadgrids=a", 0},
        {"+ellps=clrk66 +catalog=one.cat", "+ellps=clrk66 +catalog=one.cat", 1},
        {"+ellps=clrk66 +catalog=one.cat", "+ellps=clrk66 +catalog=two.cat", 0},
        {"+ellps=clrk66 +catalog=one.cat +date=1990-01-01", "+ellps=clrk66 +catalog=one.cat +date=2000-01-01", 0},
        {"+datum=WGS84", "+ellps=WGS84 +towgs84=0,0,0", 1},
        {"+datum=WGS84", "+a=6378137 +b=6378000 +towgs84=0,0,0", 0},
        {"+ellps=WGS84", "+ellps=bessel", 0},
        {"+ellps=WGS84", "+ellps=WGS84", 1},
    };
    for (const Case &c : cases) {
        Object A = make(std::string("+vorn=latlong ") + c.a), B = make(std::string("+vorn=latlong ") + c.b);
        EXPECT_EQ(vorn_compare_datums(A.get(), B.get()), c.same) << c.a << " | " << c.b;
        EXPECT_EQ(vorn_compare_datums(B.get(), A.get()), c.same) << c.b << " | " << c.a;
    }
}

TEST(Datum, ChangeThroughGeocentricSpace) {
    Object S = make("+vorn=latlong +ellps=intl +towgs84=-87,-98,-121,0.5,-0.3,1.2,4.5");
    Object W = make("+vorn=latlong +datum=WGS84");
    // The path runs from geodetic on the source ellipsoid to X, Y, Z, through the seven-parameter
    // shift, and back to geodetic on WGS84. The bound of 3e-15 rad is about 2e-8 m on the ground,
    // close to the 1e-8 m allowed for the height.
    for (const ChainCase &c : kIntlToWgs84) {
        double x = c.in.a, y = c.in.b, z = c.in.c;
        ASSERT_EQ(vorn_datum_transform(S.get(), W.get(), 1, 1, &x, &y, &z), 0);
        EXPECT_NEAR(x, c.out.a, 3e-15);
        EXPECT_NEAR(y, c.out.b, 3e-15);
        EXPECT_NEAR(z, c.out.c, 1e-8);
        // Without heights: height 0 on the source, and the same horizontal result.
        if (c.in.c == 0) {
            // A null z stands for height 0 at the source, and the height that the change produces
            // is dropped. Only rows with height 0 can be compared like this: the row at 500 m
            // would start from a different point. Longitude and latitude have to match to the last
            // bit.
            double x2 = c.in.a, y2 = c.in.b;
            ASSERT_EQ(vorn_datum_transform(S.get(), W.get(), 1, 1, &x2, &y2, nullptr), 0);
            EXPECT_EQ(x2, x);
            EXPECT_EQ(y2, y);
        }
    }
}

TEST(Datum, WhichStepsRun) {
    const double lon = 0.2, lat = 0.8;
    // result is the code expected from the datum change, and moved tells whether the first point
    // may differ afterwards. The rows that fail have moved set to false: a grid that cannot be
    // loaded leaves the coordinates as they were.
    struct Case {
        const char *src, *dst;
        int result;
        bool moved;
    } cases[] = {
        // Unknown datum on either side, or the same datum: nothing at all.
        {"+ellps=WGS84", "+ellps=bessel +towgs84=1,2,3", 0, false},
        {"+datum=WGS84", "+ellps=WGS84 +towgs84=0,0,0", 0, false},
        // A required grid on both sides with the same list: equal datums, no grid is even tried.
        {"+ellps=clrk66 +nadgrids=missing.gsb", "+ellps=clrk66 +nadgrids=missing.gsb", 0, false},
        // WGS84 to a shift on the same ellipsoid: the kinds differ, so the shift from WGS84 runs.
        {"+datum=WGS84", "+ellps=WGS84 +towgs84=100,0,0", 0, true},
        // Only optional grids, none of them readable: nothing is shifted, and no geocentric step
        // (the grid side counts as WGS84).
        {"+datum=WGS84", "+ellps=WGS84 +nadgrids=@missing.gsb", 0, false},
        // A required grid that cannot be read fails the change, on either side.
        {"+datum=WGS84", "+ellps=clrk66 +nadgrids=missing.gsb", VORN_ERR_GRID_LOAD, false},
        {"+ellps=clrk66 +nadgrids=missing.gsb", "+datum=WGS84", VORN_ERR_GRID_LOAD, false},
    };
    for (const Case &c : cases) {
        Object S = make(std::string("+vorn=latlong ") + c.src), D = make(std::string("+vorn=latlong ") + c.dst);
        // The second point is already marked as failed. Whatever the case does, skip, shift or end
        // in an error, its mark and its latitude of 0.1 have to survive.
        double x[] = {lon, HUGE_VAL}, y[] = {lat, 0.1};
        EXPECT_EQ(vorn_datum_transform(S.get(), D.get(), 2, 1, x, y, nullptr), c.result) << c.src << " | " << c.dst;
        EXPECT_EQ(x[0] != lon || y[0] != lat, c.moved) << c.src << " | " << c.dst;
        EXPECT_EQ(x[1], HUGE_VAL);
        EXPECT_EQ(y[1], 0.1);
    }
    // The shift from WGS84 moves the point 100 m along -X: at (0.2, 0.8) that is east by 100 sin(0.2) m.
    Object S = make("+vorn=latlong +datum=WGS84"), D = make("+vorn=latlong +ellps=WGS84 +towgs84=100,0,0");
    // East at longitude 0.2 is the direction (-sin 0.2, cos 0.2), so a move of 100 m along -X has
    // an eastward part of 100 * sin(0.2), about 19.9 m.
    double x = lon, y = lat, z = 0;
    ASSERT_EQ(vorn_datum_transform(S.get(), D.get(), 1, 1, &x, &y, &z), 0);
    // Both systems use the WGS84 ellipsoid, so one record serves for the points before and after.
    // Once both are turned into X, Y, Z, their difference is the shift itself: going from WGS84
    // subtracts the dx of 100, which gives -100 in X and nothing in Y and Z.
    GeocentricInfo gi = wgs84_record();
    double X0, Y0, Z0, X1, Y1, Z1;
    vorn_Convert_Geodetic_To_Geocentric(&gi, lat, lon, 0, &X0, &Y0, &Z0);
    vorn_Convert_Geodetic_To_Geocentric(&gi, y, x, z, &X1, &Y1, &Z1);
    EXPECT_NEAR(X1 - X0, -100, 1e-8);
    EXPECT_NEAR(Y1 - Y0, 0, 1e-8);
    EXPECT_NEAR(Z1 - Z0, 0, 1e-8);
}

TEST(Datum, RejectedLatitudesFailOnlyTheirPoints) {
    Object S = make("+vorn=latlong +ellps=intl +towgs84=-87,-98,-121");
    Object W = make("+vorn=latlong +datum=WGS84");
    // The second latitude is beyond the tolerated margin at the pole and the third is NaN; the
    // first point is sound and shows that the others do not stop it.
    double x[] = {0.1, 0.1, 0.1}, y[] = {0.5, 1.6, std::nan("")}, z[] = {0, 0, 0};
    // Called directly, the array conversion answers such latitudes with VORN_ERR_LATLON_LIMITS.
    // The datum change returns 0 for them, and the caller finds the failure in the points, which
    // carry HUGE_VAL.
    EXPECT_EQ(vorn_datum_transform(S.get(), W.get(), 3, 1, x, y, z), 0);
    EXPECT_NE(x[0], 0.1);
    EXPECT_TRUE(std::isfinite(x[0]));
    EXPECT_EQ(x[1], HUGE_VAL);
    EXPECT_EQ(y[2], HUGE_VAL);
}

TEST(Geocent, PseudoProjection) {
    vorn_test::expect_description_texts({{"geocent", "Geocentric\n\t"}});
    Object P = make("+vorn=geocent +ellps=WGS84 +x_0=500 +y_0=7");
    EXPECT_EQ(vorn_is_geocent(P.get()), 1);
    EXPECT_EQ(vorn_is_latlong(P.get()), 0);
    EXPECT_EQ(P->x0, 0);  // a false origin means nothing for X, Y, Z
    EXPECT_EQ(P->y0, 0);
    // Both functions hand the pair through unchanged. The work of going between angles and X, Y, Z
    // belongs to the transformation, so calling these functions alone converts nothing.
    const XY xy = P->fwd(LP{0.25, -0.5}, P.get());
    EXPECT_EQ(xy.x, 0.25);
    EXPECT_EQ(xy.y, -0.5);
    const LP lp = P->inv(XY{3, 4}, P.get());
    EXPECT_EQ(lp.lam, 3);
    EXPECT_EQ(lp.phi, 4);
}

// Points of a transformation, three coordinates each, held apart for the call's arrays.
struct Points {
    // The three vectors have equal lengths, one slot for each triple. Transformations write into
    // them, so they hold results after a call, and a second call on the same object starts from
    // those results.
    std::vector<double> x, y, z;
    explicit Points(std::vector<Triple> pts) {
        for (const Triple &p : pts) {
            x.push_back(p.a);
            y.push_back(p.b);
            z.push_back(p.c);
        }
    }
    // Transforms in place and returns the call's code. The count is derived from the slots: four
    // slots with an offset of 3 give (4 + 3 - 1) / 3 = 2 points, in slots 0 and 3. For an offset
    // of 0 or less the division would make no sense, and each slot counts as a point. Without
    // with_z the call gets a null z, which means there are no heights.
    int transform(VORN src, VORN dst, bool with_z = true, int offset = 1) {
        const long n = offset > 0 ? long(x.size() + offset - 1) / offset : long(x.size());
        return vorn_transform(src, dst, n, offset, x.data(), y.data(), with_z ? z.data() : nullptr);
    }
};

TEST(Transform, AxisUnitsMeridianAndWrap) {
    // The Paris meridian lies 2 degrees 20 minutes 14.025 seconds east of Greenwich, about 0.0408
    // rad. Longitudes counted from Paris grow by that amount when they are referred to Greenwich.
    const double paris = (2 + 20 / 60.0 + 14.025 / 3600) * DEG_TO_RAD;
    // Most rows exercise one stage, with the datum equal on both sides so that no shift
    // interferes. In the wrap row that starts at 1000 rad, 159 turns make about 999.03, which
    // leaves 0.97, inside the half turn on either side of 0. A wrap centre of 180 degrees turns
    // -0.5 into about 5.78 instead.
    struct Case {
        const char *src, *dst;
        Triple in, out;
        double tol;  // 0: exact
    } cases[] = {
        {"+vorn=latlong +datum=WGS84", "+vorn=latlong +datum=WGS84", {0.2, 0.8, 5}, {0.2, 0.8, 5}, 0},
        // Longitude wrap on a geographic destination only.
        {"+vorn=latlong +datum=WGS84", "+vorn=latlong +datum=WGS84 +lon_wrap=0", {3.5, 0.1, 0}, {3.5 - M_TWOPI, 0.1, 0}, 0},
        {"+vorn=latlong +datum=WGS84", "+vorn=latlong +datum=WGS84", {3.5, 0.1, 0}, {3.5, 0.1, 0}, 0},
        {"+vorn=latlong +datum=WGS84", "+vorn=latlong +datum=WGS84 +lon_wrap=180", {-0.5, 0.1, 0}, {-0.5 + M_TWOPI, 0.1, 0}, 0},
        {"+vorn=latlong +datum=WGS84", "+vorn=latlong +datum=WGS84 +lon_wrap=0", {1000.0, 0.1, 0}, {1000.0 - 159 * M_TWOPI, 0.1, 0}, 1e-12},
        // Axis order: north-east-up swaps on the way in and back on the way out; west-south-down negates.
        {"+vorn=latlong +datum=WGS84 +axis=neu", "+vorn=latlong +datum=WGS84", {0.8, 0.2, 5}, {0.2, 0.8, 5}, 0},
        {"+vorn=latlong +datum=WGS84 +axis=neu", "+vorn=latlong +datum=WGS84 +axis=neu", {0.8, 0.2, 5}, {0.8, 0.2, 5}, 0},
        {"+vorn=latlong +datum=WGS84", "+vorn=latlong +datum=WGS84 +axis=wsd", {0.2, 0.8, 5}, {-0.2, -0.8, -5}, 0},
        {"+vorn=latlong +datum=WGS84 +axis=usw", "+vorn=latlong +datum=WGS84", {5, -0.8, -0.2}, {0.2, 0.8, 5}, 0},
        // Prime meridians: longitudes refer to Greenwich in between.
        {"+vorn=latlong +datum=WGS84 +pm=paris", "+vorn=latlong +datum=WGS84", {0.2, 0.8, 0}, {0.2 + paris, 0.8, 0}, 1e-15},
        {"+vorn=latlong +datum=WGS84", "+vorn=latlong +datum=WGS84 +pm=paris", {0.2, 0.8, 0}, {0.2 - paris, 0.8, 0}, 1e-15},
        {"+vorn=latlong +datum=WGS84 +pm=paris", "+vorn=latlong +datum=WGS84 +pm=paris", {0.2, 0.8, 0}, {0.2, 0.8, 0}, 1e-15},
        // Vertical units: in by the source's factor, out by the destination's.
        {"+vorn=latlong +datum=WGS84 +vto_meter=0.3048", "+vorn=latlong +datum=WGS84", {0.2, 0.8, 100}, {0.2, 0.8, 30.48}, 1e-12},
        {"+vorn=latlong +datum=WGS84", "+vorn=latlong +datum=WGS84 +vunits=ft", {0.2, 0.8, 30.48}, {0.2, 0.8, 100}, 1e-12},
        // Horizontal units of projected systems.
        {"+vorn=utm +zone=32 +datum=WGS84", "+vorn=utm +zone=32 +datum=WGS84 +units=km", {500000, 5316300, 0}, {500, 5316.3, 0}, 1e-9},
        // Geocentric systems: X, Y in the system's unit, Z in its vertical unit (the same by default).
        {"+vorn=geocent +datum=WGS84 +units=km", "+vorn=latlong +datum=WGS84", {6378.137, 0, 0}, {0, 0, 0}, 1e-9},
        {"+vorn=geocent +datum=WGS84", "+vorn=latlong +datum=WGS84", {0, 0, 0}, {0, M_HALFPI, -WGS84_B}, 0},
        {"+vorn=geocent +datum=WGS84", "+vorn=latlong +datum=WGS84", {0, 0, WGS84_B}, {0, M_HALFPI, 0}, 1e-9},
        {"+vorn=latlong +datum=WGS84", "+vorn=geocent +datum=WGS84", {0, 0, 0}, {WGS84_A, 0, 0}, 0},
        {"+vorn=latlong +datum=WGS84", "+vorn=geocent +datum=WGS84 +units=km", {0, M_HALFPI, 0}, {0, 0, WGS84_B / 1000}, 1e-9},
    };
    for (const Case &c : cases) {
        Object S = make(c.src), D = make(c.dst);
        Points p({c.in});
        SCOPED_TRACE(std::string(c.src) + " -> " + c.dst);
        ASSERT_EQ(p.transform(S.get(), D.get()), 0);
        const double got[] = {p.x[0], p.y[0], p.z[0]}, want[] = {c.out.a, c.out.b, c.out.c};
        // A tolerance of 0 asks for identical bits, used where a stage only copies, swaps or
        // negates, or where the expected value is computed in the same way. Other tolerances grow
        // with the expected value once it exceeds 1: 1e-9 on 5316.3 km allows about 5.3e-6 km,
        // while a value below 1 gets the tolerance as it stands.
        for (int k = 0; k < 3; ++k) {
            if (c.tol == 0)
                EXPECT_EQ(got[k], want[k]) << k;
            else
                EXPECT_NEAR(got[k], want[k], c.tol * std::max(1.0, fabs(want[k]))) << k;
        }
    }
}

TEST(Transform, DatumChangeMatchesTheExactChain) {
    Object S = make("+vorn=latlong +ellps=intl +towgs84=-87,-98,-121,0.5,-0.3,1.2,4.5");
    Object W = make("+vorn=latlong +datum=WGS84");
    for (const ChainCase &c : kIntlToWgs84) {
        // The same references and bounds as for the direct datum change, now through the whole
        // pipeline. Neither side has axis, unit, meridian or wrap settings, so the stages around
        // the datum change have to leave the numbers alone.
        Points p({c.in});
        ASSERT_EQ(p.transform(S.get(), W.get()), 0);
        EXPECT_NEAR(p.x[0], c.out.a, 3e-15);
        EXPECT_NEAR(p.y[0], c.out.b, 3e-15);
        EXPECT_NEAR(p.z[0], c.out.c, 1e-8);
    }
}

TEST(Transform, PointOffset) {
    Object S = make("+vorn=latlong +datum=WGS84"), D = make("+vorn=utm +zone=32 +datum=WGS84");
    // zero is copied from one while both still hold the input; the two calls below then work on
    // separate arrays.
    Points one({{0.15, 0.8, 0}, {0.16, 0.7, 0}}), zero = one;
    ASSERT_EQ(one.transform(S.get(), D.get(), true, 1), 0);
    // An offset of 0 is accepted and means the same as 1, with points in adjacent slots. The
    // results are compared bit for bit.
    ASSERT_EQ(vorn_transform(S.get(), D.get(), 2, 0, zero.x.data(), zero.y.data(), zero.z.data()), 0);
    EXPECT_EQ(one.x, zero.x);
    EXPECT_EQ(one.y, zero.y);
    // Stride 3: only every third slot is a point.
    Points strided({{0.15, 0.8, 0}, {9, 9, 9}, {9, 9, 9}, {0.16, 0.7, 0}});
    // Four slots at an offset of 3 make two points, in slots 0 and 3. They must match the adjacent
    // layout exactly.
    ASSERT_EQ(strided.transform(S.get(), D.get(), true, 3), 0);
    EXPECT_EQ(strided.x[0], one.x[0]);
    EXPECT_EQ(strided.y[3], one.y[1]);
    // The six numbers of slots 1 and 2 start as 9, and one is sampled from each array: 9 + 9 + 9 =
    // 27 as long as nothing is written between the points.
    EXPECT_EQ(strided.x[1] + strided.y[2] + strided.z[1], 27);
}

// One point: the projection's error is the call's; several: the point fails, the others convert.
TEST(Transform, PerPointRule) {
    // single is the code expected when the bad point is the only one in the call. The same point
    // together with a good one has to give 0.
    struct Case {
        const char *src, *dst;
        Triple bad;
        int single;
    } cases[] = {
        {"+vorn=latlong +datum=WGS84", "+vorn=utm +zone=32 +datum=WGS84", {0.15, 100 * DEG_TO_RAD, 0}, VORN_ERR_LATLON_LIMITS},
        {"+vorn=latlong +datum=WGS84", "+vorn=utm +zone=32 +datum=WGS84", {std::nan(""), 0.5, 0}, VORN_ERR_LATLON_LIMITS},
        {"+vorn=utm +zone=32 +datum=WGS84", "+vorn=latlong +datum=WGS84", {std::nan(""), 5e6, 0}, VORN_ERR_INVALID_XY},
        {"+vorn=utm +zone=32 +datum=WGS84", "+vorn=latlong +datum=WGS84", {-HUGE_VAL, 5e6, 0}, VORN_ERR_INVALID_XY},
    };
    for (const Case &c : cases) {
        Object S = make(c.src), D = make(c.dst);
        SCOPED_TRACE(std::string(c.src) + " -> " + c.dst);
        Points single({c.bad});
        EXPECT_EQ(single.transform(S.get(), D.get()), c.single);
        // The good point has to be in the source's own coordinates: radians when the source is
        // geographic, metres of easting and northing when it is UTM.
        const bool to_utm = strstr(c.dst, "utm") != nullptr;
        const Triple good = to_utm ? Triple{0.15, 0.8, 0} : Triple{500000, 5316300, 0};
        // The bad point goes first, so that stopping at it would leave the good one unconverted.
        Points two({c.bad, good});
        EXPECT_EQ(two.transform(S.get(), D.get()), 0);
        EXPECT_EQ(two.x[0], HUGE_VAL);
        EXPECT_EQ(two.y[0], HUGE_VAL);
        // A finite value is not enough, since an untouched input is finite too. The x must also
        // differ from what was put in, which shows that the second point was converted.
        EXPECT_TRUE(std::isfinite(two.x[1]) && two.x[1] != good.a);
    }
}

// A projection that fails every point with the code held in its object's x0 slot (not read by the
// frame for this object, whose false origin is then taken as 0).
int fake_code = 0;
// Takes the place of a forward projection and fails each point with the code set by the running
// case. The code sits in a variable outside the function because the object stores a plain
// function pointer, which cannot carry state of its own.
XY failing_forward(LP, VORN P) { return vorn_point_failed(P, fake_code); }

TEST(Transform, WhichCodesEndTheCall) {
    struct Case {
        int code;
        long points;
        int result;
    } cases[] = {
        {EDOM, 1, 0},
        {ERANGE, 2, 0},  // the C library's domain and range errors always fail just the point
        {VORN_ERR_TOLERANCE, 2, 0},
        {VORN_ERR_W_M_NONPOSITIVE, 2, 0},
        {VORN_ERR_TOLERANCE, 1, VORN_ERR_TOLERANCE},
        {VORN_ERR_H_NONPOSITIVE, 2, VORN_ERR_H_NONPOSITIVE},  // not transient
        {VORN_ERR_OUTSIDE_GRIDS, 2, VORN_ERR_OUTSIDE_GRIDS},  // below -44: never transient here
        {-99, 2, -99},
        {ENOENT, 2, ENOENT},
    };
    for (const Case &c : cases) {
        Object S = make("+vorn=latlong +datum=WGS84"), D = make("+vorn=merc +datum=WGS84");
        D->fwd = failing_forward;
        fake_code = c.code;
        Points p({{0.1, 0.2, 0}, {0.3, 0.4, 0}});
        EXPECT_EQ(vorn_transform(S.get(), D.get(), c.points, 1, p.x.data(), p.y.data(), p.z.data()), c.result) << c.code;
        if (c.result == 0) {
            EXPECT_EQ(p.x[0], HUGE_VAL) << c.code;
            EXPECT_EQ(p.x[c.points - 1], HUGE_VAL) << c.code;
        } else {
            EXPECT_EQ(p.x[0], 0.1) << c.code;  // the failing point is left as the stage found it
            EXPECT_EQ(vorn_ctx_get_errno(D->ctx), c.code);
        }
    }
}

// Collects the level and text of each message. The context holds only a bare pointer to the
// capture, so it has to outlive the time in which the context logs through sink.
struct LogCapture {
    std::vector<std::pair<int, std::string>> lines;
    // Static, because the logger is a plain function pointer. The object comes back through app,
    // the pointer registered with vorn_ctx_set_app_data; registering something else would make
    // this cast wrong.
    static void sink(void *app, int level, const char *msg) {
        static_cast<LogCapture *>(app)->lines.emplace_back(level, msg);
    }
};

TEST(Transform, FailureTable) {
    // Source and destination get separate contexts, so a code can be traced to the side that
    // reported it. Both are declared ahead of the blocks and so outlive the objects built on them,
    // which are released at the end of each block.
    vorn_test::Context sctx(vorn_ctx_alloc()), dctx(vorn_ctx_alloc());
    // Like make, but in a chosen context, so that errors of the object are stored there and not in
    // the default one.
    auto on = [](vornCtx ctx, const char *def) {
        Object P(vorn_init_plus_ctx(ctx, def));
        EXPECT_TRUE(P) << def;
        return P;
    };
    const Triple pt{0.2, 0.8, 0};

    {  // A letter outside the six, on either side: -47 in that side's context.
        // The order is written straight into the object, terminator included, so the bad letter is
        // met by the transformation and not by the definition parser. The q stands in the third
        // place, the x below in the first.
        Object S = on(sctx.get(), "+vorn=latlong +datum=WGS84"), D = on(dctx.get(), "+vorn=latlong +datum=WGS84");
        memcpy(S->axis, "enq", 4);
        Points p({pt});
        EXPECT_EQ(p.transform(S.get(), D.get()), VORN_ERR_AXIS);
        EXPECT_EQ(vorn_ctx_get_errno(sctx.get()), VORN_ERR_AXIS);
        memcpy(S->axis, "enu", 4);
        memcpy(D->axis, "xnu", 4);
        EXPECT_EQ(p.transform(S.get(), D.get()), VORN_ERR_AXIS);
        EXPECT_EQ(vorn_ctx_get_errno(dctx.get()), VORN_ERR_AXIS);
        // The earlier VORN_ERR_AXIS of the source side must not be left over here, or a caller
        // could blame the wrong system.
        EXPECT_EQ(vorn_ctx_get_errno(sctx.get()), 0);
    }
    {  // Geocentric systems need z; the destination's case has run every stage before it.
        Object G = on(sctx.get(), "+vorn=geocent +datum=WGS84"), L = on(dctx.get(), "+vorn=latlong +datum=WGS84");
        Points p({{WGS84_A, 0, 0}});
        // A null z with a geocentric source. The call cannot go on without Z, and the code is
        // stored in the source's context.
        EXPECT_EQ(p.transform(G.get(), L.get(), false), VORN_ERR_GEOCENTRIC_Z_ELLPS);
        EXPECT_EQ(vorn_ctx_get_errno(sctx.get()), VORN_ERR_GEOCENTRIC_Z_ELLPS);
        // The source counts its longitudes from a meridian 1 degree east, a visible trace of how
        // far the call gets before it fails for lack of z.
        Object L2 = on(sctx.get(), "+vorn=latlong +datum=WGS84 +pm=1"), G2 = on(dctx.get(), "+vorn=geocent +datum=WGS84");
        Points q({pt});
        EXPECT_EQ(q.transform(L2.get(), G2.get(), false), VORN_ERR_GEOCENTRIC_Z_ELLPS);
        EXPECT_EQ(vorn_ctx_get_errno(dctx.get()), VORN_ERR_GEOCENTRIC_Z_ELLPS);
        // 0.2 + 0.01745 = 0.21745: the meridian stage has run and is not undone. After such a
        // failure the arrays hold values from the middle of the pipeline, neither the input nor
        // the result.
        EXPECT_NEAR(q.x[0], 0.2 + DEG_TO_RAD, 1e-15);  // geodetic radians, Greenwich-referred
        EXPECT_EQ(q.y[0], 0.8);
        // A geocentric figure that fails the check: the source's is reported by the result alone,
        // the destination's converts nothing.
        G->a_orig = -1;
        // A fresh point, because p was last used in a call that failed.
        Points r({{WGS84_A, 0, 0}});
        EXPECT_EQ(r.transform(G.get(), L.get()), VORN_ERR_GEOCENTRIC_Z_ELLPS);
        EXPECT_EQ(vorn_ctx_get_errno(sctx.get()), 0);
        EXPECT_EQ(r.x[0], WGS84_A);
        // Neither system has a datum, so the datum change does nothing, as WhichStepsRun shows.
        // The faulty figure set below is therefore met only in the destination's own conversion to
        // X, Y, Z.
        Object U = on(sctx.get(), "+vorn=latlong +ellps=WGS84"), G3 = on(dctx.get(), "+vorn=geocent +ellps=WGS84");
        // With es at 1.5, 1 - es is negative and its root is NaN, so the ellipsoid check refuses
        // the figure.
        G3->es_orig = 1.5;
        Points s({pt});
        EXPECT_EQ(s.transform(U.get(), G3.get()), VORN_ERR_GEOCENTRIC_Z_ELLPS);
        EXPECT_EQ(vorn_ctx_get_errno(dctx.get()), VORN_ERR_GEOCENTRIC_Z_ELLPS);
        EXPECT_EQ(s.x[0], 0.2);
    }
    {  // A source without an inverse.
        // The capture lives only in this block, which is why the ordinary logger is put back
        // before the block ends.
        LogCapture cap;
        vorn_ctx_set_logger(sctx.get(), LogCapture::sink);
        vorn_ctx_set_app_data(sctx.get(), &cap);
        // The level is set to errors so that the one expected message gets through; the count of
        // lines below depends on it.
        vorn_ctx_set_debug(sctx.get(), LOG_LEVEL_ERROR);
        Object S = on(sctx.get(), "+vorn=merc +datum=WGS84"), D = on(dctx.get(), "+vorn=latlong +datum=WGS84");
        // Mercator has an inverse, so it is taken away by hand to get a projected source that
        // cannot be turned back into angles.
        S->inv = nullptr;
        Points p({{1000, 2000, 0}});
        // The missing inverse is noticed by the pipeline itself. It returns the code, stores it in
        // the source's context and logs one line at error level.
        EXPECT_EQ(p.transform(S.get(), D.get()), VORN_ERR_INV_MLFN_DIVERGED);
        EXPECT_EQ(vorn_ctx_get_errno(sctx.get()), VORN_ERR_INV_MLFN_DIVERGED);
        ASSERT_EQ(cap.lines.size(), 1u);
        EXPECT_EQ(cap.lines[0], std::make_pair(int(LOG_LEVEL_ERROR), std::string("vorn_transform(): source projection not invertable")));
        vorn_ctx_set_logger(sctx.get(), vorn_stderr_logger);
    }
    {  // Three-dimensional projections need z.
        Object S = on(sctx.get(), "+vorn=latlong +datum=WGS84"), D = on(dctx.get(), "+vorn=merc +datum=WGS84");
        // Setting this member makes the pipeline treat Mercator as three-dimensional. The function
        // returns its input, so the scaling around it can be seen in the result.
        D->fwd3d = [](LPZ lpz, VORN) { return XYZ{lpz.lam, lpz.phi, lpz.z}; };
        Points p({pt});
        EXPECT_EQ(p.transform(S.get(), D.get(), false), VORN_ERR_GEOCENTRIC_Z_ELLPS);
        EXPECT_EQ(vorn_ctx_get_errno(dctx.get()), VORN_ERR_GEOCENTRIC_Z_ELLPS);
        EXPECT_EQ(p.transform(S.get(), D.get(), true), 0);
        // The projection works on a unit figure and the result is multiplied by the semi-major
        // axis: 0.2 * 6378137 = 1275627.4 m.
        EXPECT_NEAR(p.x[0], 0.2 * WGS84_A, 1e-6);
        D->inv3d = [](XYZ xyz, VORN) { return LPZ{xyz.x, xyz.y, xyz.z}; };
        // The same object, now as the source: with inv3d set, the way back needs z too and is
        // refused without it.
        EXPECT_EQ(p.transform(D.get(), S.get(), false), VORN_ERR_GEOCENTRIC_Z_ELLPS);
    }
    {  // Grids that cannot be read: -38 from the datum stage and from the geoid heights.
        // The grid has no @ in front of its name, which makes it required; a file that cannot be
        // read then ends the call.
        Object S = on(sctx.get(), "+vorn=latlong +datum=WGS84"), D = on(dctx.get(), "+vorn=latlong +ellps=clrk66 +nadgrids=missing.gsb");
        Points p({pt});
        EXPECT_EQ(p.transform(S.get(), D.get()), VORN_ERR_GRID_LOAD);
        Object V = on(dctx.get(), "+vorn=latlong +datum=WGS84 +geoidgrids=missing.gtx");
        EXPECT_EQ(p.transform(S.get(), V.get()), VORN_ERR_GRID_LOAD);
        // The geoid stage runs on the source side as well, so swapping the two systems gives the
        // same failure.
        EXPECT_EQ(p.transform(V.get(), S.get()), VORN_ERR_GRID_LOAD);
        EXPECT_EQ(p.transform(V.get(), S.get(), false), 0);  // no heights, no geoid stage
        Object O = on(dctx.get(), "+vorn=latlong +datum=WGS84 +geoidgrids=@missing.gtx");
        EXPECT_EQ(p.transform(S.get(), O.get()), 0);  // optional grids only
    }
    {  // The datum stage's failure is the call's code even when the source's context holds a
        // transient one from an earlier step (here -14 for the rejected latitude of one point).
        Object S = on(sctx.get(), "+vorn=latlong +ellps=intl +towgs84=1,2,3"),
               D = on(dctx.get(), "+vorn=latlong +ellps=clrk66 +nadgrids=missing.gsb");
        // The first latitude is beyond the margin at the pole and leaves VORN_ERR_LATLON_LIMITS in
        // the source's context while the call goes on. The missing grid of the destination ends
        // the call only after that.
        Points p({{0.2, 1.6, 0}, pt});
        EXPECT_EQ(p.transform(S.get(), D.get()), VORN_ERR_GRID_LOAD);
        EXPECT_EQ(vorn_ctx_get_errno(sctx.get()), VORN_ERR_LATLON_LIMITS);
        EXPECT_EQ(vorn_ctx_get_errno(dctx.get()), VORN_ERR_GRID_LOAD);
    }
    {  // Arrays the stages could not use.
        Object S = on(sctx.get(), "+vorn=latlong +datum=WGS84"), D = on(dctx.get(), "+vorn=latlong +datum=WGS84");
        // One variable serves as both x and y, since the calls that receive it are turned down
        // before they convert.
        double v = 0.1;
        EXPECT_EQ(vorn_transform(S.get(), D.get(), 1, 1, nullptr, &v, nullptr), EINVAL);
        EXPECT_EQ(vorn_transform(S.get(), D.get(), 1, 1, &v, nullptr, nullptr), EINVAL);
        EXPECT_EQ(vorn_transform(S.get(), D.get(), 1, -1, &v, &v, nullptr), EINVAL);
        EXPECT_EQ(vorn_ctx_get_errno(sctx.get()), EINVAL);
        // Without a source there is no source context to hold the code, so the result is what the
        // caller has to go by.
        EXPECT_EQ(vorn_transform(nullptr, D.get(), 1, 1, &v, &v, nullptr), EINVAL);
        // With no points there is nothing to read, and null arrays are accepted.
        EXPECT_EQ(vorn_transform(S.get(), D.get(), 0, 1, nullptr, nullptr, nullptr), 0);
    }
}

TEST(Transform, FailedAndNonFinitePointsStayFailed) {
    // One bad point in each row, followed by a sound one. In the first row the mark changes sign:
    // the w of the axis order negates x, so HUGE_VAL comes out as -HUGE_VAL. A caller has to test
    // for either infinity on such a destination.
    struct Case {
        const char *src, *dst;
        Triple in;
        double x;  // expected x
    } cases[] = {
        {"+vorn=latlong +datum=WGS84", "+vorn=latlong +datum=WGS84 +axis=wsu", {HUGE_VAL, 0.5, 0}, -HUGE_VAL},
        {"+vorn=latlong +datum=WGS84", "+vorn=utm +zone=32 +datum=WGS84", {HUGE_VAL, 0.5, 0}, HUGE_VAL},
        {"+vorn=latlong +datum=WGS84", "+vorn=latlong +datum=WGS84 +lon_wrap=0", {-HUGE_VAL, 0.5, 0}, HUGE_VAL},
        {"+vorn=latlong +ellps=intl +towgs84=1,2,3", "+vorn=latlong +datum=WGS84", {std::nan(""), 0.5, 0}, HUGE_VAL},
        {"+vorn=latlong +ellps=intl +towgs84=1,2,3", "+vorn=latlong +datum=WGS84", {0.1, 0.5, HUGE_VAL}, HUGE_VAL},
        {"+vorn=latlong +datum=WGS84", "+vorn=geocent +datum=WGS84", {0.1, std::nan(""), 0}, HUGE_VAL},
        {"+vorn=geocent +datum=WGS84", "+vorn=latlong +datum=WGS84", {-HUGE_VAL, 0, 0}, HUGE_VAL},
        {"+vorn=geocent +datum=WGS84", "+vorn=utm +zone=32 +datum=WGS84", {1e6, std::nan(""), 0}, HUGE_VAL},
    };
    for (const Case &c : cases) {
        Object S = make(c.src), D = make(c.dst);
        SCOPED_TRACE(std::string(c.src) + " -> " + c.dst);
        Points p({c.in, {0.1, 0.5, 0}});
        // For a geocentric source the numbers 0.1, 0.5, 0 would mean a point half a metre from the
        // centre of the earth. It is moved to the equator, at the distance of the semi-major axis.
        if (S->is_geocent) p.x[1] = WGS84_A, p.y[1] = 0;
        EXPECT_EQ(p.transform(S.get(), D.get()), 0);
        EXPECT_EQ(p.x[0], c.x);
        // HUGE_VAL in x is the mark itself, so the stages pass the point by and its y stays. NaN,
        // -HUGE_VAL or an infinite height are noticed by a stage, which then overwrites both x and
        // y.
        if (c.in.a != HUGE_VAL) {  // a point failed on input keeps its y
            EXPECT_EQ(p.y[0], HUGE_VAL);
        }
        EXPECT_TRUE(std::isfinite(p.x[1]) && std::isfinite(p.y[1]));
    }
    // A far finite longitude is wrapped without stepping through every turn.
    Object S = make("+vorn=latlong +datum=WGS84"), D = make("+vorn=latlong +datum=WGS84 +lon_wrap=0");
    // A turn of 6.28 is far below the spacing of doubles near 1e300, so taking off one turn at a
    // time would not change the value and the loop would not end. The digits of the result mean
    // nothing at that size; only its range is checked.
    Points far({{1e300, 0.5, 0}});
    EXPECT_EQ(far.transform(S.get(), D.get()), 0);
    EXPECT_LE(fabs(far.x[0]), M_PI);
}

TEST(Transform, AdjustAxisBothWays) {
    // denormalize 0 brings coordinates from the given order into east, north, up, and 1 takes them
    // back out. For uen on the way in, slot 0 is up, slot 1 east and slot 2 north, so 1, 2, 3
    // becomes 2, 3, 1. On the way out up = 3 goes first, which gives 3, 1, 2.
    struct Case {
        const char *axis;
        int denormalize;
        Triple in, out;
        double out_xy_without_z[2];
    } cases[] = {
        {"enu", 0, {1, 2, 3}, {1, 2, 3}, {1, 2}},
        {"neu", 0, {1, 2, 3}, {2, 1, 3}, {2, 1}},
        {"wsd", 0, {1, 2, 3}, {-1, -2, -3}, {-1, -2}},
        {"uen", 0, {1, 2, 3}, {2, 3, 1}, {2, 0}},
        {"neu", 1, {1, 2, 3}, {2, 1, 3}, {2, 1}},
        {"uen", 1, {1, 2, 3}, {3, 1, 2}, {0, 1}},
        {"dws", 1, {1, 2, 3}, {-3, -1, -2}, {0, -1}},
    };
    vorn_test::Context ctx(vorn_ctx_alloc());
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis << " " << c.denormalize);
        double x = c.in.a, y = c.in.b, z = c.in.c;
        // One point at a time: each letter is applied to the values read before the call, so a
        // swap such as neu must not overwrite x before y has been taken from it.
        ASSERT_EQ(vorn_adjust_axis(ctx.get(), c.axis, c.denormalize, 1, 1, &x, &y, &z), 0);
        EXPECT_EQ(x, c.out.a);
        EXPECT_EQ(y, c.out.b);
        EXPECT_EQ(z, c.out.c);
        // Without z the third value reads as 0 and nothing is written there.
        x = c.in.a, y = c.in.b;
        ASSERT_EQ(vorn_adjust_axis(ctx.get(), c.axis, c.denormalize, 1, 1, &x, &y, nullptr), 0);
        // For uen on the way in, north is read from the missing third slot, so 1, 2 gives 2, 0. On
        // the way out up goes first and is taken as 0, which gives 0, 1.
        EXPECT_EQ(x, c.out_xy_without_z[0]);
        EXPECT_EQ(y, c.out_xy_without_z[1]);
    }
    // A bad letter is found at the first point; without z the third letter is still examined on
    // the way in, and not on the way out.
    double x[] = {1, 4}, y[] = {2, 5};
    // The q is in the third place, and no z is given. Reading the third axis as 0 still means
    // looking up its letter, so the order is refused here, while the way out skips the slot it has
    // nowhere to write.
    EXPECT_EQ(vorn_adjust_axis(ctx.get(), "neq", 0, 2, 1, x, y, nullptr), VORN_ERR_AXIS);
    EXPECT_EQ(vorn_ctx_get_errno(ctx.get()), VORN_ERR_AXIS);
    EXPECT_EQ(vorn_adjust_axis(ctx.get(), "neq", 1, 2, 1, x, y, nullptr), 0);
    EXPECT_EQ(vorn_adjust_axis(ctx.get(), "qne", 0, 0, 1, x, y, nullptr), 0);  // no point, no letter examined
}

}  // namespace

// The error rows give each code one scope: exactly the per-point codes fail a point alone.
TEST(ErrorRows, ScopesAndMessagesComeFromOneTable) {
    const int per_point[] = {-14, -15, -17, -18, -19, -20, -27, -48};
    for (int code = -1; code > -VORN_TRANSIENT_ERROR_COUNT; --code) {
        const bool want = std::find(std::begin(per_point), std::end(per_point), code) != std::end(per_point);
        EXPECT_EQ(vorn_point_code(code), want) << code;
        EXPECT_EQ(vorn_fatal_code(code), !want) << code;
    }
    EXPECT_FALSE(vorn_fatal_code(0));
    EXPECT_TRUE(vorn_fatal_code(-50));
    EXPECT_TRUE(vorn_fatal_code(ENOMEM));
#define MESSAGE_ROW(code, name, scope, text) EXPECT_STREQ(vorn_strerrno(VORN_ERR_##name), text) << code;
    VORN_ERROR_LIST(MESSAGE_ROW)
#undef MESSAGE_ROW
}
