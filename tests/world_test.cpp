// Miscellaneous world projections: positions against a high-precision reference, equal-area
// and conformal properties, control-point geometry, set-up and point failures.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "vorn4/definitions.h"
#include "vorn4/tools.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/objects.h"

namespace {

using Obj = vorn_test::Object;

// The tables give angles in degrees, as the definition strings do, while the library's forward and
// inverse work in radians. Passing a table value without this conversion would still compile, so
// each angle taken from a table goes through here.
double rad(double deg) { return deg * DEG_TO_RAD; }

using vorn_test::ulps;

// The fixture behind the tests below: they get their context (ctx), the factory make() and the
// error reader err() from it. Objects made in one test share its context, so err() reports for
// whichever object was used last, not for a particular one.
class World : public vorn_test::ContextTest {};

using Reference = vorn_test::SpherePosition;  // x, y: unit sphere (line and station numbers for calcofi)

// From tests/tools/world_ref.py: geometric constructions where the projection has one (Aitoff
// from distance and azimuth, the globulars from their circles, van der Grinten's textbook
// ordinate), the defining formulas at 40 digits otherwise.
const Reference kReference[] = {
    {"+vorn=aitoff +R=1", 100, 40, 1.4238939341085684208, 0.77984305328385341523},
    {"+vorn=aitoff +R=1", -179, -89, -0.054820949023736785736, -1.5704048292697586009},
    {"+vorn=aitoff +R=1", 30, 0, 0.52359877559829887308, 5.4114774091373543432e-44},
    {"+vorn=wintri +R=1", 100, 40, 1.267502522609839766, 0.738987377040792623},
    {"+vorn=wintri +R=1", -179, -89, -1.0218549189563128373, -1.5618739317723559622},
    {"+vorn=wintri +R=1 +lat_1=50.467", 100, 40, 1.2674176701459967985, 0.738987377040792623},
    {"+vorn=hammer +R=1", 100, 40, 1.3586567237679687821, 0.74411371693297946072},
    {"+vorn=hammer +R=1", -180, 10, -2.7854569612800757716, 0.24557560793794569358},
    {"+vorn=hammer +R=1 +W=0.25 +M=2", 100, 40, 2.8139452180348994006, 0.34918929923910780213},
    {"+vorn=vandg +R=1", 100, 40, 1.6610037205942993063, 0.78543915570720348926},
    {"+vorn=vandg +R=1", -150, -75, -1.852537577276078598, -2.074545451419160765},
    {"+vorn=vandg +R=1", 20, 5, 0.34879919759234073527, 0.087363829857093521967},
    {"+vorn=vandg2 +R=1", 100, 40, 1.6218937580728908623, 0.94773969565925680578},
    {"+vorn=vandg2 +R=1", -150, -75, -1.5532811132589572042, -2.3806870412435981258},
    {"+vorn=vandg3 +R=1", 100, 40, 1.6712885359475448849, 0.73650104222650680026},
    {"+vorn=vandg3 +R=1", -150, -75, -2.1367315832055586782, -1.686014369088889426},
    {"+vorn=vandg4 +R=1", 100, 40, 1.5357984485436907456, 0.78613884119230895174},
    {"+vorn=vandg4 +R=1", -60, -75, -0.36951527958092140149, -1.3591045539416712989},
    {"+vorn=lagrng +R=1 +W=2", 100, 40, 0.89260307110573325176, 0.455332984136335595},
    {"+vorn=lagrng +R=1 +W=2", -150, -75, -1.0624735542998880321, -1.3162044761347092777},
    {"+vorn=lagrng +R=1 +W=1.4 +lat_1=20", 100, 40, 1.393044045871412895, 0.43275472864286943689},
    {"+vorn=larr +R=1", 100, 40, 1.6364553069183991729, 0.77551604552961280259},
    {"+vorn=larr +R=1", -150, -75, -1.974939460631955429, -1.820523397490453458},
    {"+vorn=lask +R=1", 100, 40, 1.5415146333359049053, 0.86910157375904816924},
    {"+vorn=lask +R=1", -150, -75, -1.1591054512751650208, -1.6430373639222902533},
    {"+vorn=august +R=1", 100, 40, 1.8112040789121003584, 1.0763231352982326836},
    {"+vorn=august +R=1", -150, -75, -1.4045311396059469597, -2.9952768605208007171},
    {"+vorn=bacon +R=1", 100, 40, 1.3804758325999437413, 1.0096884162048876833},
    {"+vorn=bacon +R=1", -150, -75, -1.7689524719135559152, -1.5172727398911938525},
    {"+vorn=apian +R=1", 100, 40, 1.5826707575503679594, 0.69813170079773183077},
    {"+vorn=apian +R=1", -150, -75, -2.0443095935901030809, -1.3089969389957471827},
    {"+vorn=ortel +R=1", 60, 40, 0.89739762083442209846, 0.69813170079773183077},
    {"+vorn=ortel +R=1", -150, -75, -1.9154878908711237712, -1.3089969389957471827},
    {"+vorn=nicol +R=1", 60, 40, 0.82563276543731396048, 0.83963139187183518231},
    {"+vorn=nicol +R=1", -30, -75, -0.15791442999765431242, -1.3345387650803759921},
    {"+vorn=nicol +R=1", 85, 10, 1.4615315052594986476, 0.26218100555273165278},
    {"+vorn=airy +R=1 +lat_0=45 +lat_b=30", 40, 20, 0.62028750364194852339, -0.2743574473040011059},
    {"+vorn=airy +R=1 +lat_0=45 +lat_b=30", -60, 70, -0.299844300822597046, 0.55023157164581522644},
    {"+vorn=airy +R=1 +lat_b=10", 40, 20, 0.59125463851213782319, 0.33479035072749022832},
    {"+vorn=airy +R=1 +lat_0=90", 40, 20, 0.67822880249631490576, -0.80828161197585216443},
    {"+vorn=oea +R=1 +m=2 +n=3 +theta=20 +lat_0=30", 40, 20, 0.57302438041646890906, -0.28184046750343115427},
    {"+vorn=oea +R=1 +m=2 +n=3 +theta=20 +lat_0=30", -60, 70, -0.030629320403365702459, 0.89037841153012025537},
    {"+vorn=wag7 +R=1", 100, 40, 1.3001438037384760398, 0.78905868366798884421},
    {"+vorn=wag7 +R=1", -150, -75, -1.2199513381849251209, -1.3420535075580166253},
    {"+vorn=wink2 +R=1 +lat_1=40", 100, 40, 1.407986228220133298, 0.7660908329115439613},
    {"+vorn=wink2 +R=1 +lat_1=40", -150, -75, -1.5566638861696659604, -1.3661126867206827741},
    {"+vorn=mill +R=1", 100, 40, 1.7453292519943295769, 0.7375411164625057929},
    {"+vorn=mill +R=1", -150, -90, -2.6179938779914943654, -2.3034125433763912877},
    {"+vorn=gall +R=1", 100, 40, 1.2341341494884350686, 0.62133605506589035634},
    {"+vorn=gall +R=1", -150, -75, -1.8512012242326526029, -1.3099091045663316367},
    {"+vorn=tcc +R=1", 40, 20, 0.75790180872028797787, 0.44355390739114630475},
    {"+vorn=tcc +R=1", -60, 70, -0.3101140288923907949, 1.3907812383665564221},
    {"+vorn=tcea +R=1 +lat_0=20 +k_0=0.9", 40, 20, 0.67113641506117076656, 0.085039251293052350427},
    {"+vorn=tcea +R=1 +lat_0=20 +k_0=0.9", -60, 70, -0.32910903636224871464, 0.93754384917092145602},
    {"+vorn=comill +R=1", 100, 40, 1.7453292519943295769, 0.74080313779646318262},
    {"+vorn=comill +R=1", -150, -90, -2.6179938779914943654, -1.8850208335653650399},
    {"+vorn=times +R=1", 100, 40, 1.2519549214407361207, 0.62133722661817671309},
    {"+vorn=times +R=1", -150, -75, -1.6589930207298158822, -1.309911574448762991},
    {"+vorn=calcofi +R=1", -121.15, 34.15, 79.999999999999994393, 60.000000000000071767},
    {"+vorn=calcofi +R=1", -125, 30, 89.685548600932637048, 134.17241317202104912},
    {"+vorn=calcofi +R=1", -118, 33.5, 89.409372783295931474, 30.607464815927001744},
    {"+vorn=calcofi +ellps=clrk66", -125, 30, 89.644567352325890385, 134.38535798625453858},
    {"+vorn=calcofi +ellps=clrk66", -118, 33.5, 89.441111216114041371, 30.44254708134626833},
};

// Relative tolerance of a reference position: rounding, except where a method gives away digits.
double tolerance(const std::string &def) {
    // The line and station numbers are about 100: the same relative accuracy.
    if (def.find("calcofi") != std::string::npos) return 1e-10;
    // A guard of 1e-10 under the square root of the oval's abscissa (ortel beyond 90 degrees)
    // moves the result by up to pi 1e-10 / (2 sqrt(...)).
    if (def.find("ortel") != std::string::npos) return 1e-10;
    // About 90 times DBL_EPSILON. The caller multiplies it by 1 + |value|, so it acts as an
    // absolute bound near zero and a relative one for large values: a calcofi line number of 80
    // with its own 1e-10 may be off by 8.1e-9.
    return 2e-14;
}

// Each row is projected, compared with its reference and, where there is an inverse, taken back to
// its longitude and latitude. The ASSERT lines end the whole test at the first failure, so later
// rows are not run; the EXPECT lines let the loop go on.
TEST_F(World, PositionsMatchTheHighPrecisionReference) {
    for (const Reference &r : kReference) {
        SCOPED_TRACE(std::string(r.def) + " at " + std::to_string(r.lon) + " " + std::to_string(r.lat));
        Obj P = make(r.def);
        ASSERT_TRUE(P) << err();
        // All rows but the calcofi ones use R=1, so x and y come out directly in units of the
        // sphere's radius, like the reference columns. Calcofi gives line and station numbers on
        // any figure, which is why clrk66 rows can stand in the same table.
        const XY xy = vorn_fwd(LP{rad(r.lon), rad(r.lat)}, P.get());
        ASSERT_EQ(err(), 0);
        const double tol = tolerance(r.def);
        // The 1 in the factor matters for the aitoff row on the equator, whose reference y is
        // 5.4e-44, the residue of a high-precision calculation. A purely relative bound there
        // would demand agreement far below what a double result of zero can give.
        EXPECT_NEAR(xy.x, r.x, tol * (1 + fabs(r.x)));
        EXPECT_NEAR(xy.y, r.y, tol * (1 + fabs(r.y)));
        // Projections without an inverse leave this pointer null. Testing it keeps one table for
        // both kinds, and a projection that gains an inverse is checked here without a change to
        // the table.
        if (P->inv) {
            // The inverse starts from the computed position, not from the reference, so this
            // measures the round trip. The hammer row at -180 degrees also requires the sign of
            // the longitude to survive, since +180 would differ by a full turn.
            const LP back = vorn_inv(xy, P.get());
            EXPECT_NEAR(back.lam, rad(r.lon), 1e-11);
            EXPECT_NEAR(back.phi, rad(r.lat), 1e-11);
        }
    }
}

// One row for the four van der Grinten maps. Only the bare identifier is kept, because the test
// builds the same definition around each one; x and y are compared with a relative bound, so their
// printed digits must go beyond double precision.
struct GrintenCase {
    const char *id;
    double lon, lat;  // degrees
    double x, y;      // unit sphere
};

// From tests/tools/vandg_ref.py: the closed forms at 60 digits or more, with the scaled latitude
// rounded as the library rounds it. Near the centre, just above the 1e-10 rad special cases,
// the closed forms as usually written lose every digit; near the poles and the bounding
// meridians they lose some.
const GrintenCase kGrinten[] = {
    {"vandg", 1e-09, 1e-09, 1.7453292519943297983e-11, 0.0},
    {"vandg", 1e-09, 1, 0.0, 0.017453831235065728354},
    {"vandg", 1e-08, 1e-08, 1.7453292519943295398e-10, 1.7453292519943296402e-10},
    {"vandg", -1e-07, 1e-06, -1.7453292519943294859e-9, 1.745329251994329426e-8},
    {"vandg", 1e-06, -1e-07, 1.7453292519943294565e-8, -1.7453292519943294377e-9},
    {"vandg", 1e-05, 1e-05, 1.7453292519943242688e-7, 1.7453292519943350708e-7},
    {"vandg", 0.0001, 0.002, 1.7453292517788568555e-6, 0.000034906585044196046915},
    {"vandg", -0.001, -0.001, -0.000017453292519404614582, -0.000017453292520481980786},
    {"vandg", 0.01, 0.05, 0.00017453291173238423031, 0.00087266469333315680163},
    {"vandg", 0.3, -0.2, 0.0052359812918025284668, -0.0034906628242278802458},
    {"vandg", 1, 1, 0.017452753821262113301, 0.017453834227743285371},
    {"vandg", 1, 1e-06, 0.017453292519943294936, 1.7453292519946286937e-8},
    {"vandg", 1e-07, 1, 1.7452753804820862799e-9, 0.017453831235065728354},
    {"vandg", 30, 30, 0.50845441385393838355, 0.54144686828003266187},
    {"vandg", -45, 60, -0.67255661811144613212, 1.2222524317181456851},
    {"vandg", 90, 30, 1.5305070917099185849, 0.56107725844179849527},
    {"vandg", 100, 40, 1.6610037205942992763, 0.78543915570720340886},
    {"vandg", 150, -75, 1.8525375772760784879, -2.0745454514191608898},
    {"vandg", 60, 80, 0.65758628895565788414, 1.981969389700127902},
    {"vandg", 120, 1e-06, 2.0943951023931952179, 1.7453292563037843692e-8},
    {"vandg", 10, 89.9, 0.01569685165741002154, 2.9974091442524570348},
    {"vandg", 120, 89.9999, 0.00533473730725536859, 3.139364526788205435},
    {"vandg", -0.001, -89.99, -5.1269953113387987271e-7, -3.0951057569340664115},
    {"vandg", 179.999, 45, 2.9619053251048053122, 1.0471952329522167234},
    {"vandg", -180, -30, -3.0781195923884737179, -0.62831853071795858135},
    {"vandg", 180, 1e-05, 3.1415926535897882679, 1.7453293489570712927e-7},
    {"vandg", -179.9, 85, -1.402431230421756155, 2.8103192480454542494},
    {"vandg2", 1e-09, 1e-09, 0.0, 1.7453292519943297417e-11},
    {"vandg2", 1e-09, 1, 0.0, 0.017453831235065728354},
    {"vandg2", 1e-08, 1e-08, 1.7453292519943295398e-10, 1.7453292519943296402e-10},
    {"vandg2", -1e-07, 1e-06, -1.7453292519943294859e-9, 1.7453292519943294266e-8},
    {"vandg2", 1e-06, -1e-07, 1.7453292519943294565e-8, -1.7453292519943294915e-9},
    {"vandg2", 1e-05, 1e-05, 1.7453292519943242688e-7, 1.7453292519943404576e-7},
    {"vandg2", 0.0001, 0.002, 1.7453292517788568555e-6, 0.000034906585044206820432},
    {"vandg2", -0.001, -0.001, -0.000017453292519404614582, -0.000017453292521020659661},
    {"vandg2", 0.01, 0.05, 0.0001745329117323841472, 0.00087266469602581797186},
    {"vandg2", 0.3, -0.2, 0.0052359812917666562502, -0.0034906725097278650156},
    {"vandg2", 1, 1, 0.017452753788194366151, 0.017454369916932601448},
    {"vandg2", 1, 1e-06, 0.017453292519943294936, 1.7453831201811193745e-8},
    {"vandg2", 1e-07, 1, 1.7452753804820862799e-9, 0.017453831235065728359},
    {"vandg2", 30, 30, 0.50777026227377321114, 0.553532018430429238},
    {"vandg2", -45, 60, -0.6647485217552441825, 1.2634594501991401124},
    {"vandg2", 90, 30, 1.5134186786561032075, 0.66884288153257186633},
    {"vandg2", 100, 40, 1.6218937580728908363, 0.94773969565925671794},
    {"vandg2", 150, -75, 1.5532811132589570597, -2.380687041243598226},
    {"vandg2", 60, 80, 0.63193729322802794645, 2.043564085291042061},
    {"vandg2", 120, 1e-06, 2.0943951023931951693, 2.5210311417695868045e-8},
    {"vandg2", 10, 89.9, 0.015666171588616411225, 2.9976978004133457218},
    {"vandg2", 120, 89.9999, 0.0043204845581687805053, 3.1397889630322764448},
    {"vandg2", -0.001, -89.99, -5.1269953112348737113e-7, -3.0951057569350157847},
    {"vandg2", 179.999, 45, 2.7206859563665686177, 1.5707887693129135106},
    {"vandg2", -180, -30, -2.9619219587722440698, -1.0471975511965976472},
    {"vandg2", 180, 1e-05, 3.1415926535897737235, 3.490658503988659368e-7},
    {"vandg2", -179.9, 85, -1.0323619942673809075, 2.9665179064256950767},
    {"vandg3", 1e-09, 1e-09, 0.0, 1.7453292519943297417e-11},
    {"vandg3", 1e-09, 1, 0.0, 0.017453831235065728354},
    {"vandg3", 1e-08, 1e-08, 1.7453292519943295398e-10, 1.7453292519943296402e-10},
    {"vandg3", -1e-07, 1e-06, -1.7453292519943294859e-9, 1.745329251994329426e-8},
    {"vandg3", 1e-06, -1e-07, 1.7453292519943294565e-8, -1.7453292519943294377e-9},
    {"vandg3", 1e-05, 1e-05, 1.7453292519943242688e-7, 1.7453292519943350708e-7},
    {"vandg3", 0.0001, 0.002, 1.7453292517788568555e-6, 0.000034906585044196046795},
    {"vandg3", -0.001, -0.001, -0.000017453292519404614582, -0.000017453292520481977793},
    {"vandg3", 0.01, 0.05, 0.00017453291173238423033, 0.00087266469333240863236},
    {"vandg3", 0.3, -0.2, 0.0052359812918025683691, -0.003490662813454242873},
    {"vandg3", 1, 1, 0.0174527538214468465, 0.017453831235065728354},
    {"vandg3", 1, 1e-06, 0.017453292519943294936, 1.745329251994329426e-8},
    {"vandg3", 1e-07, 1, 1.7452753804820862799e-9, 0.017453831235065728354},
    {"vandg3", 30, 30, 0.50859041570037360349, 0.53901208445264716861},
    {"vandg3", -45, 60, -0.67666509740311228321, 1.199981614864326525},
    {"vandg3", 90, 30, 1.5336284941497619569, 0.53901208445264716861},
    {"vandg3", 100, 40, 1.6712885359475448531, 0.73650104222650672591},
    {"vandg3", 150, -75, 2.136731583205558653, -1.6860143690888894957},
    {"vandg3", 60, 80, 0.68437722702551976276, 1.9151519423616182378},
    {"vandg3", 120, 1e-06, 2.0943951023931952179, 1.745329251994329426e-8},
    {"vandg3", 10, 89.9, 0.015754407194032766179, 2.996867552006901844},
    {"vandg3", 120, 89.9999, 0.01117526707090390642, 3.1369129305287874773},
    {"vandg3", -0.001, -89.99, -5.126995311542058104e-7, -3.0951057569322096014},
    {"vandg3", 179.999, 45, 3.0266967199725510109, 0.84178721447693289233},
    {"vandg3", -180, -30, -3.0950073301857251346, -0.53901208445264716861},
    {"vandg3", 180, 1e-05, 3.1415926535897882679, 1.7453292519943350708e-7},
    {"vandg3", -179.9, 85, -2.2079730353685148494, 2.2331032341164374231},
    {"vandg4", 1e-09, 1e-09, 1.7453292519943297983e-11, 0.0},
    {"vandg4", 1e-09, 1, 0.0, 0.017453292519943295474},
    {"vandg4", 1e-08, 1e-08, 1.7453292519943295398e-10, 1.7453292519943296401e-10},
    {"vandg4", -1e-07, 1e-06, -1.7453292519943293243e-9, 1.7453292519943293722e-8},
    {"vandg4", 1e-06, -1e-07, 1.7453292519943294549e-8, -1.7453292519943294371e-9},
    {"vandg4", 1e-05, 1e-05, 1.7453292519943081083e-7, 1.745329251994329684e-7},
    {"vandg4", 0.0001, 0.002, 1.745329251132438614e-6, 0.000034906585039886592042},
    {"vandg4", -0.001, -0.001, -0.000017453292517788568979, -0.000017453292519943300714},
    {"vandg4", 0.01, 0.05, 0.00017453287133124683944, 0.000872664625998362223},
    {"vandg4", 0.3, -0.2, 0.0052359618995403656211, -0.0034906585212493398664},
    {"vandg4", 1, 1, 0.017451138057231951686, 0.017453297339293813989},
    {"vandg4", 1, 1e-06, 0.01745329251994329332, 1.7453292519948082005e-8},
    {"vandg4", 1e-07, 1, 1.745113779247169746e-9, 0.017453292519943295755},
    {"vandg4", 30, 30, 0.46987354947618149837, 0.52765350964525107366},
    {"vandg4", -45, 60, -0.46536065814609725182, 1.0744116247723928048},
    {"vandg4", 90, 30, 1.4663907558583234414, 0.56311566432269873255},
    {"vandg4", 100, 40, 1.5357984485436907369, 0.78613884119230887549},
    {"vandg4", 150, -75, 1.0324591972730863796, -1.7695567510510092265},
    {"vandg4", 60, 80, 0.25724599960478028184, 1.4368338003778022963},
    {"vandg4", 120, 1e-06, 2.0943951023931951696, 1.7453292588894573272e-8},
    {"vandg4", 10, 89.9, 0.00039002360985930648145, 1.5690618825374212251},
    {"vandg4", 120, 89.9999, 6.0584917041434379298e-6, 1.5707980938422993576},
    {"vandg4", -0.001, -89.99, -3.8782939763667837979e-9, -1.570621793869707973},
    {"vandg4", 179.999, 45, 2.748877908673460401, 1.1780926766718259646},
    {"vandg4", -180, -30, -3.0159289474462014098, -0.69115038378975443655},
    {"vandg4", 180, 1e-05, 3.141592653589785359, 1.7453294071347179817e-7},
    {"vandg4", -179.9, 85, -0.37349414982417456703, 1.7908414641824011241},
};

// Unlike the general position test, the bound here has no absolute part, so tiny results must be
// as accurate as large ones. For x = 1.745e-11 the permitted error is about 1.5e-26; a formula
// that subtracts nearly equal terms near the centre cannot meet that.
TEST_F(World, VanDerGrintenKeepsItsDigitsNearTheCentre) {
    for (const GrintenCase &c : kGrinten) {
        // std::to_string prints six decimals, so rows at 1e-7 degrees or less show as 0.000000 in
        // a failure message. The expected value in the message then tells which row it was.
        SCOPED_TRACE(std::string(c.id) + " at " + std::to_string(c.lon) + " " + std::to_string(c.lat));
        Obj P = make(std::string("+vorn=") + c.id + " +R=1");
        ASSERT_TRUE(P) << err();
        const XY xy = vorn_fwd(LP{rad(c.lon), rad(c.lat)}, P.get());
        ASSERT_EQ(err(), 0);
        // Rounding only: a few units in the last place of each coordinate.
        EXPECT_NEAR(xy.x, c.x, 4 * DBL_EPSILON * fabs(c.x));
        // Where the table says 0.0 the tolerance is zero too, so the result must be exactly zero.
        // The rows at 1e-9 degrees, 1.7e-11 rad, lie below the 1e-10 threshold and fix which
        // coordinate is dropped: vandg and vandg4 keep x and give y = 0, vandg2 and vandg3 keep y
        // and give x = 0.
        EXPECT_NEAR(xy.y, c.y, 4 * DBL_EPSILON * fabs(c.y));
    }
}

// The four are true to scale at the centre: h = k = 1, no angular distortion.
TEST_F(World, VanDerGrintenIsTrueToScaleAtTheCentre) {
    // Two offsets are tried because the centre itself may be handled as a special case. The point
    // 1e-3 degrees away, 1.7e-5 rad, goes through the general formulas with both coordinates
    // nonzero.
    for (const char *id : {"vandg", "vandg2", "vandg3", "vandg4"})
        for (const double d : {0.0, 1e-3}) {
            SCOPED_TRACE(std::string(id) + " at " + std::to_string(d));
            Obj P = make(std::string("+vorn=") + id + " +R=1");
            ASSERT_TRUE(P);
            FACTORS f = {};
            // The factors are local scales, so this checks the slope of the map and not only its
            // positions. Away from the centre the scale departs from 1 with the square of the
            // offset, here of the order of 3e-10, which still fits under the 1e-9 allowed below.
            ASSERT_EQ(vorn_factors(LP{rad(d), rad(-d)}, P.get(), 0, &f), 0);
            EXPECT_NEAR(f.h, 1, 1e-9);
            EXPECT_NEAR(f.k, 1, 1e-9);
            EXPECT_NEAR(f.omega, 0, 1e-9);
        }
}

// The inverse returns points near the centre and near the equator to rounding.
TEST_F(World, VanDerGrintenInverseKeepsItsDigitsNearTheCentre) {
    // Only vandg is tried: the description texts at the end of the file list the other three as
    // having no inverse.
    Obj P = make("+vorn=vandg +R=1");
    ASSERT_TRUE(P);
    const double lons[] = {1e-8, -1e-6, 1e-4, 1e-2, 0.5, 30, 120, -160};
    const double lats[] = {0, 1e-8, 1e-6, -1e-4, 1e-2, 0.5, -30};
    // The products of the two lists pair tiny longitudes with ordinary latitudes and the reverse.
    // The mixed pairs matter because one small coordinate beside a large one can lose its digits
    // while the large one still looks right.
    for (const double lon : lons)
        for (const double lat : lats) {
            // Values of 1e-8 print as 0.000000 here, because std::to_string stops at six decimals.
            SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
            const LP in = {rad(lon), rad(lat)};
            const LP back = vorn_inv(vorn_fwd(in, P.get()), P.get());
            ASSERT_EQ(err(), 0);
            // Twice the factor allowed for the forward alone, since the rounding of forward and
            // inverse both enter. The bound is relative to the input: at 1e-8 degrees, 1.7e-10
            // rad, it is about 3e-25 rad.
            EXPECT_NEAR(back.lam, in.lam, 8 * DBL_EPSILON * fabs(in.lam));
            // For latitude 0 the tolerance is 0, so a point on the equator has to come back with a
            // latitude of exactly zero, not merely a small one.
            EXPECT_NEAR(back.phi, in.phi, 8 * DBL_EPSILON * fabs(in.phi));
        }
}

// From tests/tools/centre_ref.py: the defining formulas at 60 digits, at offsets of
// 1e-9 to 1 degree from the centre, along the axes and at ordinary points.
const Reference kCentre[] = {
    {"+vorn=aitoff +R=1", 1e-9, 1e-9, 1.7453292519943297983e-11, 1.7453292519943297983e-11},
    {"+vorn=aitoff +R=1", 1e-7, 1e-7, 1.745329251994329538e-9, 1.74532925199432954e-9},
    {"+vorn=aitoff +R=1", 1e-5, 1e-5, 1.7453292519943119337e-7, 1.7453292519943318708e-7},
    {"+vorn=aitoff +R=1", 1e-3, 1e-3, 1.7453292518171104139e-5, 1.7453292520164820489e-5},
    {"+vorn=aitoff +R=1", 1, 1, 1.7451520273647632267e-2, 1.7453514027954510058e-2},
    {"+vorn=aitoff +R=1", 1e-9, 0, 1.7453292519943297983e-11, 0},
    {"+vorn=aitoff +R=1", 1e-7, 0, 1.7453292519943295398e-9, 0},
    {"+vorn=aitoff +R=1", 1e-5, 0, 1.7453292519943296556e-7, 0},
    {"+vorn=aitoff +R=1", -1e-7, -1e-5, -1.7453292519943118179e-9, -1.7453292519943296558e-7},
    {"+vorn=aitoff +R=1", 1e-5, -1e-7, 1.7453292519943296538e-7, -1.745329251994331755e-9},
    {"+vorn=aitoff +R=1", 60, 40, 8.6552657082321591373e-1, 7.26263026351896414e-1},
    {"+vorn=aitoff +R=1", -150, -75, -7.535720665429086288e-1, -1.4557894420876396608},
    {"+vorn=wintri +R=1", 1e-9, 1e-9, 1.4282201815527205595e-11, 1.7453292519943297983e-11},
    {"+vorn=wintri +R=1", 1e-7, 1e-7, 1.4282201815527203471e-9, 1.7453292519943295399e-9},
    {"+vorn=wintri +R=1", 1e-5, 1e-5, 1.4282201815527115818e-7, 1.7453292519943307632e-7},
    {"+vorn=wintri +R=1", 1e-3, 1e-3, 1.4282201814641108185e-5, 1.745329252005405847e-5},
    {"+vorn=wintri +R=1", 1, 1, 1.4281315692379371939e-2, 1.7453403273948902766e-2},
    {"+vorn=wintri +R=1", 1e-9, 0, 1.4282201815527205595e-11, 0},
    {"+vorn=wintri +R=1", 1e-7, 0, 1.428220181552720348e-9, 0},
    {"+vorn=wintri +R=1", 1e-5, 0, 1.4282201815527204427e-7, 0},
    {"+vorn=wintri +R=1", -1e-7, -1e-5, -1.428220181552711487e-9, -1.7453292519943296557e-7},
    {"+vorn=wintri +R=1", 1e-5, -1e-7, 1.4282201815527204419e-7, -1.7453292519943306474e-9},
    {"+vorn=wintri +R=1", 60, 40, 7.6609661874494127425e-1, 7.1219736357481410261e-1},
    {"+vorn=wintri +R=1", -150, -75, -1.2101193666047877139, -1.3823931905416934332},
    {"+vorn=bacon +R=1", 1e-9, 1e-9, 1.7453292519943297983e-11, 2.7415567780803777418e-11},
    {"+vorn=bacon +R=1", 1e-7, 1e-7, 1.7453292519943295345e-9, 2.7415567780803773344e-9},
    {"+vorn=bacon +R=1", 1e-5, 1e-5, 1.7453292519942764898e-7, 2.7415567780803635989e-7},
    {"+vorn=bacon +R=1", 1e-3, 1e-3, 1.7453292514626719517e-5, 2.7415567779411898424e-5},
    {"+vorn=bacon +R=1", 1, 1, 1.7447977138847848726e-2, 2.7414175925416549768e-2},
    {"+vorn=bacon +R=1", 1e-9, 0, 1.7453292519943297983e-11, 0},
    {"+vorn=bacon +R=1", 1e-7, 0, 1.7453292519943295398e-9, 0},
    {"+vorn=bacon +R=1", 1e-5, 0, 1.7453292519943296556e-7, 0},
    {"+vorn=bacon +R=1", -1e-7, -1e-5, -1.745329251994276374e-9, -2.7415567780803635989e-7},
    {"+vorn=bacon +R=1", 1e-5, -1e-7, 1.7453292519943296503e-7, -2.7415567780803773344e-9},
    {"+vorn=bacon +R=1", 60, 40, 7.1528204176262173184e-1, 1.0096884162048876357},
    {"+vorn=bacon +R=1", -150, -75, -1.7689524719135559594, -1.5172727398911938619},
    {"+vorn=apian +R=1", 1e-9, 1e-9, 1.7453292519943297983e-11, 1.7453292519943297983e-11},
    {"+vorn=apian +R=1", 1e-7, 1e-7, 1.7453292519943295376e-9, 1.7453292519943295398e-9},
    {"+vorn=apian +R=1", 1e-5, 1e-5, 1.7453292519943081083e-7, 1.7453292519943296556e-7},
    {"+vorn=apian +R=1", 1e-3, 1e-3, 1.7453292517788568979e-5, 1.745329251994329645e-5},
    {"+vorn=apian +R=1", 1, 1, 1.7451138058421768086e-2, 1.7453292519943295474e-2},
    {"+vorn=apian +R=1", 1e-9, 0, 1.7453292519943297983e-11, 0},
    {"+vorn=apian +R=1", 1e-7, 0, 1.7453292519943295398e-9, 0},
    {"+vorn=apian +R=1", 1e-5, 0, 1.7453292519943296556e-7, 0},
    {"+vorn=apian +R=1", -1e-7, -1e-5, -1.7453292519943079925e-9, -1.7453292519943296556e-7},
    {"+vorn=apian +R=1", 1e-5, -1e-7, 1.7453292519943296534e-7, -1.7453292519943295398e-9},
    {"+vorn=apian +R=1", 60, 40, 8.9739762083442200835e-1, 6.9813170079773179122e-1},
    {"+vorn=apian +R=1", -150, -75, -2.044309593590103109, -1.3089969389957472057},
    {"+vorn=ortel +R=1", 1e-9, 1e-9, 1.7453292519943297983e-11, 1.7453292519943297983e-11},
    {"+vorn=ortel +R=1", 1e-7, 1e-7, 1.7453292519943295376e-9, 1.7453292519943295398e-9},
    {"+vorn=ortel +R=1", 1e-5, 1e-5, 1.7453292519943081083e-7, 1.7453292519943296556e-7},
    {"+vorn=ortel +R=1", 1e-3, 1e-3, 1.7453292517788568979e-5, 1.745329251994329645e-5},
    {"+vorn=ortel +R=1", 1, 1, 1.7451138058421768086e-2, 1.7453292519943295474e-2},
    {"+vorn=ortel +R=1", 1e-9, 0, 1.7453292519943297983e-11, 0},
    {"+vorn=ortel +R=1", 1e-7, 0, 1.7453292519943295398e-9, 0},
    {"+vorn=ortel +R=1", 1e-5, 0, 1.7453292519943296556e-7, 0},
    {"+vorn=ortel +R=1", -1e-7, -1e-5, -1.7453292519943079925e-9, -1.7453292519943296556e-7},
    {"+vorn=ortel +R=1", 1e-5, -1e-7, 1.7453292519943296534e-7, -1.7453292519943295398e-9},
    {"+vorn=ortel +R=1", 60, 40, 8.9739762083442200835e-1, 6.9813170079773179122e-1},
    {"+vorn=ortel +R=1", -150, -75, -1.9154878909287082076, -1.3089969389957472057},
    {"+vorn=nicol +R=1", 1e-9, 1e-9, 0, 1.7453292519943297983e-11},
    {"+vorn=nicol +R=1", 1e-7, 1e-7, 1.7453292519943295376e-9, 1.745329251994329541e-9},
    {"+vorn=nicol +R=1", 1e-5, 1e-5, 1.7453292519943081083e-7, 1.7453292519943419547e-7},
    {"+vorn=nicol +R=1", 1e-3, 1e-3, 1.7453292517788568979e-5, 1.7453292521173206976e-5},
    {"+vorn=nicol +R=1", 1, 1, 1.7451137754804053839e-2, 1.7454522280132877973e-2},
    {"+vorn=nicol +R=1", 1e-9, 0, 0, 0},
    {"+vorn=nicol +R=1", 1e-7, 0, 1.7453292519943295398e-9, 0},
    {"+vorn=nicol +R=1", 1e-5, 0, 1.7453292519943296556e-7, 0},
    {"+vorn=nicol +R=1", -1e-7, -1e-5, -1.7453292519943079925e-9, -1.7453292519943296568e-7},
    {"+vorn=nicol +R=1", 1e-5, -1e-7, 1.7453292519943296534e-7, -1.7453292519943418389e-9},
    {"+vorn=nicol +R=1", 60, 40, 8.2563276543731389846e-1, 8.3963139187183510814e-1},
    {"+vorn=nicol +R=1", -150, -75, -4.9700249572114597832e-1, -1.3905005342903967606},
};

// Near the centre the formulas subtract nearly equal numbers or take acos of a number near 1;
// the results keep their relative accuracy all the way in, and inverses return the point.
TEST_F(World, PositionsNearTheCentreKeepTheirDigits) {
    // The comparison is left to a shared helper that works in units in the last place, so the
    // bound shrinks with the result as the point nears the centre. The count comes from the array
    // itself, so a row added to kCentre is tested without another edit.
    vorn_test::expect_positions_within_ulps(ctx.get(), kCentre, sizeof kCentre / sizeof kCentre[0]);
}

// Partial derivatives of the unit-sphere forward by central differences.
struct Jacobian {
    // The first letter is the map coordinate, the second the variable: xl is dx/dlam and yp is
    // dy/dphi. The derivatives are per radian of longitude and latitude, not per unit of distance
    // on the sphere, so the tests that use them bring in cos(phi) themselves.
    double xl, yl, xp, yp;
};
// Takes four forward calls around the point and leaves the error state to the caller. The point
// must lie more than the step inside the map: across an antimeridian or a break in x the two
// samples would land on opposite sides and the quotient would be huge.
Jacobian jacobian(VORN P, double lam, double phi) {
    // A compromise between two errors. The difference formula is off by about h squared / 6, or
    // 2e-11 for derivatives of order 1, and rounding adds about DBL_EPSILON / h, also 2e-11. A
    // much smaller step would make rounding dominate; both stay well below the 1e-8 that the tests
    // allow.
    const double h = 1e-5;
    const XY l1 = vorn_fwd(LP{lam + h, phi}, P), l0 = vorn_fwd(LP{lam - h, phi}, P);
    const XY p1 = vorn_fwd(LP{lam, phi + h}, P), p0 = vorn_fwd(LP{lam, phi - h}, P);
    return Jacobian{(l1.x - l0.x) / (2 * h), (l1.y - l0.y) / (2 * h), (p1.x - p0.x) / (2 * h), (p1.y - p0.y) / (2 * h)};
}

// An equal-area map has |J| = cos(phi) times its area scale everywhere.
TEST_F(World, EqualAreaProjectionsKeepTheAreaScale) {
    // The cylinders keep an expected scale of 1 although their k_0 is not 1: one map axis is
    // multiplied by k_0 and the other divided by it, so the factor cancels in the area.
    const struct {
        const char *def;
        double scale;  // 0: a constant not known in closed form, the same at every point
    } cases[] = {
        {"+vorn=hammer +R=1", 1},
        {"+vorn=hammer +R=1 +W=0.25 +M=2", 1},
        {"+vorn=oea +R=1 +m=2 +n=3 +theta=20 +lat_0=30", 1},
        {"+vorn=ocea +R=1 +lat_1=10 +lon_1=-20 +lat_2=40 +lon_2=30 +k_0=0.7", 1},
        {"+vorn=ocea +R=1 +alpha=35 +lonc=20 +lat_0=40 +k_0=0.8", 1},
        {"+vorn=tcea +R=1 +lat_0=20 +k_0=0.9", 1},
        {"+vorn=wag7 +R=1", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        ASSERT_TRUE(P);
        // Zero stands for "not set yet". A real area scale is not zero, so the marker cannot be
        // taken for a measured value.
        double first = 0;
        // The sixteen points cover both hemispheres on both sides of the central meridian and stay
        // clear of the poles, where the division by cos(phi) would blow up, and of the
        // antimeridian, where the difference quotients would straddle the edge.
        for (double lon : {-150.0, -40.0, 10.0, 75.0})
            for (double lat : {-70.0, -20.0, 5.0, 50.0}) {
                SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
                const Jacobian J = jacobian(P.get(), rad(lon), rad(lat));
                // A cell dlam by dphi covers cos(phi) dlam dphi on the unit sphere and |det J|
                // dlam dphi on the map; the quotient is the area scale. The absolute value drops
                // the orientation, so this test does not notice a mirrored map.
                const double scale = fabs(J.xl * J.yp - J.xp * J.yl) / cos(rad(lat));
                // For a known scale every point is compared with it, the first included. For wag7
                // the first point supplies the reference, so its own comparison passes trivially
                // and the other fifteen do the testing: they show that the scale is constant, not
                // what it is.
                if (first == 0) first = c.scale ? c.scale : scale;
                EXPECT_NEAR(scale, first, 1e-8);
            }
        // Checked once after the sixteen points, since jacobian() does not look at the error
        // state. A failed forward would also show above, because differences of HUGE_VAL do not
        // give a finite scale.
        EXPECT_EQ(err(), 0);
    }
}

// A conformal map scales both directions alike and keeps them perpendicular.
TEST_F(World, ConformalProjectionsSatisfyCauchyRiemann) {
    // The lagrng rows cover the form symmetric about the equator and one with lat_1 and another W,
    // so the conformal property is checked with the parameters in play and not only in the
    // simplest case.
    for (const char *def : {"+vorn=lagrng +R=1 +W=2", "+vorn=lagrng +R=1 +W=1.4 +lat_1=20", "+vorn=august +R=1"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        for (double lon : {-150.0, -40.0, 10.0, 75.0})
            for (double lat : {-70.0, -20.0, 5.0, 50.0}) {
                SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
                const Jacobian J = jacobian(P.get(), rad(lon), rad(lat));
                const double c = cos(rad(lat));
                // A step in longitude covers cos(phi) times the ground of an equal step in
                // latitude, hence the factor c on the latitude derivatives. Unlike the area test,
                // these equations carry signs: mirroring x would flip J.xl but not J.yp, and the
                // check would fail.
                EXPECT_NEAR(J.xl, c * J.yp, 1e-8 * (1 + fabs(J.xl)));
                // The second condition makes the images of meridian and parallel perpendicular.
                // With the first it gives the two directions equal scale, so neither is enough
                // alone.
                EXPECT_NEAR(J.yl, -c * J.xp, 1e-8 * (1 + fabs(J.yl)));
            }
    }
}

// The control points keep their mutual great-circle distances, each maps to its own place, and
// the three estimates agree near it; in either order of the points.
TEST_F(World, ChamberlinKeepsTheControlPointDistances) {
    // Stored as longitude, then latitude, the reverse of the order in which the definition string
    // names them. The triangle has two corners on the 40th parallel and one to the south, with
    // sides of about 15, 22 and 22 degrees.
    const double pts[3][2] = {{-100, 40}, {-80, 40}, {-90, 20}};
    for (const int order : {0, 1}) {
        // Maps the number of a control point to a row of pts: {0, 1, 2} for the first order and
        // {0, 2, 1} for the second, which reverses the sense of the triangle in the definition.
        // The checks below index pts, not k, so both orders must give the same geometry.
        const int k[3] = {0, order ? 2 : 1, order ? 1 : 2};
        std::string def = "+vorn=chamb +R=1";
        for (int i = 0; i < 3; ++i)
            def += " +lat_" + std::to_string(i + 1) + "=" + std::to_string(pts[k[i]][1]) + " +lon_" +
                   std::to_string(i + 1) + "=" + std::to_string(pts[k[i]][0]);
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        XY xy[3];
        // The positions are stored by row of pts, so xy[1] is the corner at 80 W in either order.
        for (int i = 0; i < 3; ++i) xy[i] = vorn_fwd(LP{rad(pts[i][0]), rad(pts[i][1])}, P.get());
        for (int i = 0; i < 3; ++i) {
            // Walks the sides 0-1, 1-2 and 2-0, so that each pair is compared once.
            const int j = (i + 1) % 3;
            const double p1 = rad(pts[i][1]), p2 = rad(pts[j][1]), dl = rad(pts[j][0] - pts[i][0]);
            // Spherical law of cosines, the distance in radians, which equals the length on the
            // map because R=1. acos loses digits for points very close together, but at sides of
            // 15 degrees or more it is accurate enough for the 1e-14 bound.
            const double d = acos(sin(p1) * sin(p2) + cos(p1) * cos(p2) * cos(dl));
            EXPECT_NEAR(hypot(xy[i].x - xy[j].x, xy[i].y - xy[j].y), d, 1e-14) << i;
        }
        // Not mirrored: the triangle runs clockwise on the map as on the globe.
        EXPECT_LT((xy[1].x - xy[0].x) * (xy[2].y - xy[0].y) - (xy[1].y - xy[0].y) * (xy[2].x - xy[0].x), 0);
        // A continuity check. The step of 1e-7 degrees is 1.7e-9 rad, so the image may move by
        // about that much and must stay within 1e-8 of the corner. A jump between the position at
        // a control point and the positions around it would show here.
        for (int i = 0; i < 3; ++i) {
            const XY near = vorn_fwd(LP{rad(pts[i][0] + 1e-7), rad(pts[i][1])}, P.get());
            EXPECT_NEAR(near.x, xy[i].x, 1e-8) << i;
            EXPECT_NEAR(near.y, xy[i].y, 1e-8) << i;
        }
        EXPECT_EQ(err(), 0);
    }
}

// The two points that fix the oblique cylinder lie on its line of contact, which is true to scale.
TEST_F(World, ObliqueCylinderTouchesAlongTheGreatCircle) {
    // k_0 differs from 1 so that a missing or doubled factor shows in the distance check below.
    Obj P = make("+vorn=ocea +R=1 +lat_1=10 +lon_1=-20 +lat_2=40 +lon_2=30 +k_0=0.7");
    ASSERT_TRUE(P);
    const XY a = vorn_fwd(LP{rad(-20), rad(10)}, P.get());
    const XY b = vorn_fwd(LP{rad(30), rad(40)}, P.get());
    // With R=1 the coordinates are of order 1, so this leaves only a few units of rounding. Zero
    // is the ordinate of the line of contact in the projection's rotated frame, not of the
    // equator.
    EXPECT_NEAR(a.y, 0.0, 1e-15);
    EXPECT_NEAR(b.y, 0.0, 1e-15);
    // The 50 degrees are the longitude difference, 30 - (-20). The distance comes out near 0.93
    // rad, so the two points should be about 0.65 apart in x.
    const double d = acos(sin(rad(10)) * sin(rad(40)) + cos(rad(10)) * cos(rad(40)) * cos(rad(50)));
    // Only the length is tested here, since the direction in which x grows depends on the order of
    // the two points. The test after this one fixes the direction.
    EXPECT_NEAR(fabs(a.x - b.x), 0.7 * d, 1e-14);
    // The axis set-up moves the central meridian a quarter turn from the azimuth of the line.
    const double g = atan2(cos(rad(10)) * sin(rad(40)) * cos(rad(-20)) - sin(rad(10)) * cos(rad(40)) * cos(rad(30)),
                           sin(rad(10)) * cos(rad(40)) * sin(rad(30)) - cos(rad(10)) * sin(rad(40)) * sin(rad(-20)));
    // The set-up replaces the object's central meridian by one derived from the two points, and g
    // repeats that angle from the same six sines and cosines. EXPECT_DOUBLE_EQ allows 4 units in
    // the last place, so a value one turn away, though the same meridian, would fail.
    EXPECT_DOUBLE_EQ(P->lam0, g + M_HALFPI);
}

// With a centre (lonc, lat_0) and an azimuth alpha, the central line is the great circle leaving
// the centre at that azimuth: true to scale k_0 along it, with x growing in the direction alpha
// and y = sin(d) / k_0 at a distance d to its left. The same cylinder is the two-point form's
// through a point ahead on the line and the centre.
TEST_F(World, ObliqueCylinderAboutACentreAndAzimuth) {
    // The cases take a northern, an equatorial and a southern centre, azimuths ahead, behind and
    // to the west, and alpha = 0, where the line is a meridian. These vary the quadrant of the
    // angles in the set-up, where a wrong sign in an arctangent would show.
    const struct {
        double lonc, latc, alpha, k0;  // degrees
    } cases[] = {{20, 40, 35, 0.8}, {0, 0, 30, 1}, {-100, -55, 120, 1}, {150, 10, -70, 0.9}, {10, 60, 0, 1}};
    // The point at distance s (radians) and azimuth az from (lon, lat), on the unit sphere.
    const auto ahead = [](double lon, double lat, double az, double s) {
        // For a negative s the sine changes sign and the cosine does not, so the point lies behind
        // the start on the same great circle. The tests rely on this for s = -0.7 and d = -0.3.
        const double p = asin(sin(lat) * cos(s) + cos(lat) * sin(s) * cos(az));
        // atan2 keeps the quadrant for points more than a quarter turn away in longitude. The sum
        // is not reduced: from (150, 10) at azimuth -70 with s = -0.7 the longitude is about 187
        // degrees, and the projection has to bring it into range.
        return LP{lon + atan2(sin(az) * sin(s) * cos(lat), cos(s) - sin(lat) * sin(p)), p};
    };
    for (const auto &c : cases) {
        const std::string def = "+vorn=ocea +R=1 +lonc=" + std::to_string(c.lonc) + " +lat_0=" + std::to_string(c.latc) +
                                " +alpha=" + std::to_string(c.alpha) + " +k_0=" + std::to_string(c.k0);
        SCOPED_TRACE(def);
        Obj P = make(def.c_str());
        ASSERT_TRUE(P);
        const double lc = rad(c.lonc), pc = rad(c.latc), al = rad(c.alpha);
        // The image of the centre serves as the origin for x below, so the test does not depend on
        // where along the line the projection puts x = 0. Its y must still be zero, as the centre
        // lies on the line.
        const XY o = vorn_fwd(LP{lc, pc}, P.get());
        EXPECT_NEAR(o.y, 0.0, 1e-15);
        for (const double s : {-0.7, 0.05, 0.4, 1.2}) {
            // Points behind and ahead of the centre, up to 1.2 rad away, must stay on y = 0, with
            // x advancing by k_0 times the signed distance. Because the sign of s is kept, a map
            // running against alpha would fail.
            const XY xy = vorn_fwd(ahead(lc, pc, al, s), P.get());
            EXPECT_NEAR(xy.y, 0.0, 1e-14) << s;
            // The line closes after one turn, a length of 2 pi k_0, or about 5.03 for k_0 = 0.8.
            // remainder() folds a difference of one whole period to zero, so a point beyond the
            // break in x still agrees with the plain product.
            EXPECT_NEAR(remainder(xy.x - o.x - c.k0 * s, 2 * M_PI * c.k0), 0.0, 1e-14) << s;  // x is periodic
        }
        for (const double d : {0.01, 0.5, -0.3}) {
            // A quarter turn less than alpha points to the left of the line, since azimuths grow
            // clockwise from north. A negative d then lies to the right and must give a negative
            // y.
            const XY xy = vorn_fwd(ahead(lc, pc, al - M_HALFPI, d), P.get());
            // For d = 0.5 and k_0 = 0.8 this is 0.4794 / 0.8 = 0.5993. Dividing y by the factor
            // that multiplies x is what keeps the area true.
            EXPECT_NEAR(xy.y, sin(d) / c.k0, 1e-14) << d;
            EXPECT_NEAR(xy.x, o.x, 1e-14) << d;
        }
        // A second point on the same line, 0.3 rad ahead, to describe the cylinder by two points.
        // It goes first in the definition and the centre second: swapping them negates both
        // arguments of the arctangent in the test above and turns the axis by half a turn.
        const LP b = ahead(lc, pc, al, 0.3);
        const std::string two = "+vorn=ocea +R=1 +lon_1=" + std::to_string(b.lam / DEG_TO_RAD) + " +lat_1=" +
                                std::to_string(b.phi / DEG_TO_RAD) + " +lon_2=" + std::to_string(c.lonc) + " +lat_2=" +
                                std::to_string(c.latc) + " +k_0=" + std::to_string(c.k0);
        Obj T = make(two.c_str());
        ASSERT_TRUE(T);
        // These points lie off the central line in general, so the two forms must agree over the
        // map and not just where they were made to meet.
        for (const LP &lp : {LP{rad(-30), rad(20)}, LP{rad(100), rad(-45)}, LP{rad(5), rad(75)}}) {
            const XY a = vorn_fwd(lp, P.get()), t = vorn_fwd(lp, T.get());
            // The bound is far wider than the 1e-14 above because std::to_string cuts the computed
            // point to six decimals of a degree, an error near 1e-8 rad. The points that fix the
            // line are only 0.3 rad apart, so that error grows away from them.
            EXPECT_NEAR(a.y, t.y, 1e-5);
            EXPECT_NEAR(remainder(a.x - t.x, 2 * M_PI * c.k0), 0.0, 1e-5);
        }
        EXPECT_EQ(err(), 0);
    }
}

// One definition string with the error code its set-up must leave. The same number also tells
// whether an object is expected, so a row cannot ask for an object together with an error.
struct SetupCase {
    const char *def;
    int code;  // 0: accepted
};

TEST_F(World, SetupFailures) {
    // The accepted rows mark the edge of each rule: hammer refuses a zero W or M but takes
    // negative ones, while lagrng refuses a negative W as well as a missing one, and refuses lat_1
    // at either pole but not at 89. The chamb rows make point 1 coincide with point 2, then with
    // point 3.
    const SetupCase cases[] = {
        {"+vorn=wintri +R=1 +lat_1=90", 0},  // cos gives 6e-17, not 0
        {"+vorn=wintri +R=1 +lat_1=0", 0},
        {"+vorn=hammer +R=1 +W=0", VORN_ERR_W_M_NONPOSITIVE},
        {"+vorn=hammer +R=1 +M=0", VORN_ERR_W_M_NONPOSITIVE},
        {"+vorn=hammer +R=1 +W=-0.5 +M=-1", 0},
        {"+vorn=lagrng +R=1", VORN_ERR_W_M_NONPOSITIVE},
        {"+vorn=lagrng +R=1 +W=-1", VORN_ERR_W_M_NONPOSITIVE},
        {"+vorn=lagrng +R=1 +W=2 +lat_1=90", VORN_ERR_LAT1_OVER_90},
        {"+vorn=lagrng +R=1 +W=2 +lat_1=-90", VORN_ERR_LAT1_OVER_90},
        {"+vorn=lagrng +R=1 +W=2 +lat_1=89", 0},
        {"+vorn=chamb +R=1 +lat_1=10 +lon_1=5 +lat_2=10 +lon_2=5 +lat_3=20 +lon_3=0", VORN_ERR_NO_CONTROL_DISTANCE},
        {"+vorn=chamb +R=1 +lat_1=10 +lon_1=5 +lat_2=20 +lon_2=0 +lat_3=10 +lon_3=5", VORN_ERR_NO_CONTROL_DISTANCE},
        {"+vorn=oea +R=1 +m=2", VORN_ERR_N_M_MISSING},
        {"+vorn=oea +R=1 +n=2", VORN_ERR_N_M_MISSING},
        {"+vorn=oea +R=1 +n=2 +m=-1", VORN_ERR_N_M_MISSING},
        {"+vorn=oea +R=1 +n=2 +m=1", 0},
        {"+vorn=ocea +R=1 +alpha=0 +lonc=10", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        // A refused set-up must return null and an accepted one an object. EXPECT is used because
        // neither result ends the test; the object is not used further.
        EXPECT_EQ(P != nullptr, c.code == 0);
        // Refused and accepted rows alternate in one context, so this also requires that the code
        // of a refused definition does not linger into the next accepted one.
        EXPECT_EQ(err(), c.code);
    }
}

// The meaning of a and b depends on the inverse flag: longitude and latitude in degrees for a
// forward row, x and y for an inverse row. Mixing up the flag gives a legal but meaningless point.
struct PointCase {
    const char *def;
    bool inverse;
    double a, b;  // degrees (forward) or unit-sphere x, y (inverse)
    int code;
};

TEST_F(World, PointFailuresCarryTheirCodes) {
    const double NaN = std::nan("");
    // Many rows sit just past a limit that can be worked out. Miller's pole ordinate is 2.3034, so
    // y = 2.4 has no latitude; with k_0 = 1 the equal-area cylinders end at 1, so 1.01 fails;
    // Airy's map centred at (0, 0) refuses 91 degrees east. For lagrng with W=1 the point at (180,
    // 0) has the denominator 1 + cos(180) = 0.
    const PointCase cases[] = {
        {"+vorn=vandg +R=1", false, 10, 90.0000001, VORN_ERR_LATLON_LIMITS},  // the frame's own limit
        {"+vorn=vandg +R=1", true, 0.5, 3.5, VORN_ERR_INVALID_XY},
        {"+vorn=lagrng +R=1 +W=1", false, 180, 0, VORN_ERR_TOLERANCE},
        {"+vorn=airy +R=1 +lat_0=90", false, 0, -1, VORN_ERR_TOLERANCE},
        {"+vorn=airy +R=1 +lat_0=30", false, 180, -30.1, VORN_ERR_TOLERANCE},
        {"+vorn=airy +R=1", false, 91, 0, VORN_ERR_TOLERANCE},
        {"+vorn=cc +R=1", false, 10, 90, VORN_ERR_TOLERANCE},
        {"+vorn=tcc +R=1", false, 90, 0, VORN_ERR_TOLERANCE},
        {"+vorn=calcofi +R=1", false, -120, -90, VORN_ERR_TOLERANCE},
        {"+vorn=calcofi +ellps=clrk66", false, -120, 90, VORN_ERR_TOLERANCE},
        {"+vorn=calcofi +R=1", true, 80, -5000, VORN_ERR_INVALID_XY},
        {"+vorn=hammer +R=1", true, 4.2, 0, VORN_ERR_LATLON_LIMITS},  // beyond the disc
        {"+vorn=hammer +R=1", true, 2.7, 0.5, VORN_ERR_INVALID_XY},   // in the disc, past the rim meridian
        {"+vorn=hammer +R=1 +W=0.25", true, 5.5, 0, VORN_ERR_INVALID_XY},
        {"+vorn=oea +R=1 +m=2 +n=3", true, 0, 3.1, VORN_ERR_ASIN_ACOS_RANGE},
        {"+vorn=ocea +R=1 +alpha=30 +lonc=0", true, 0, 1.01, VORN_ERR_INVALID_XY},
        {"+vorn=tcea +R=1", true, 1.01, 0, VORN_ERR_INVALID_XY},
        {"+vorn=mill +R=1", true, 0, 2.4, VORN_ERR_INVALID_XY},
        {"+vorn=gall +R=1", true, 0, -1.8, VORN_ERR_INVALID_XY},
        {"+vorn=times +R=1", true, 0, 1.75, VORN_ERR_INVALID_XY},
        {"+vorn=aitoff +R=1", true, 3.5, 1.8, VORN_ERR_INVALID_XY},  // outside the ellipse
        {"+vorn=wintri +R=1", true, 4.5, 0.5, VORN_ERR_INVALID_XY},
        {"+vorn=aitoff +R=1", true, NaN, 0, VORN_ERR_INVALID_XY},
        {"+vorn=wintri +R=1", true, 1, NaN, VORN_ERR_INVALID_XY},
        {"+vorn=comill +R=1", true, 1, NaN, VORN_ERR_INVALID_XY},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.def) + (c.inverse ? " inverse " : " forward ") + std::to_string(c.a) + " " +
                     std::to_string(c.b));
        Obj P = make(c.def);
        // An object must exist for each row, because these failures belong to single points. A
        // definition refused at set-up belongs in the test above.
        ASSERT_TRUE(P) << err();
        if (c.inverse) {
            // The table holds unit-sphere values and the inverse takes map units, so they are
            // scaled by the radius. With R=1 this changes nothing, but a row with another radius
            // would need it.
            const LP lp = vorn_inv(XY{c.a * P->a, c.b * P->a}, P.get());
            // A failed point sets both members to HUGE_VAL, so a caller who looks at only one of
            // them still sees the failure.
            EXPECT_EQ(lp.lam, HUGE_VAL);
            EXPECT_EQ(lp.phi, HUGE_VAL);
        } else {
            const XY xy = vorn_fwd(LP{rad(c.a), rad(c.b)}, P.get());
            EXPECT_EQ(xy.x, HUGE_VAL);
            EXPECT_EQ(xy.y, HUGE_VAL);
        }
        // Shared by both directions. The exact code is compared, so a point refused by a different
        // check than the expected one fails the test even though its result is HUGE_VAL.
        EXPECT_EQ(err(), c.code);
    }
}

// A NaN that reaches the projection's own inverse (the frame rejects NaN input, but not every
// caller goes through it) fails before any Newton loop instead of running it out.
TEST_F(World, NewtonInversesRejectNaN) {
    for (const char *def : {"+vorn=aitoff +R=1", "+vorn=wintri +R=1", "+vorn=comill +R=1"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        // Calls the projection's function through the object and not through vorn_inv, so the
        // frame's own NaN check is not in the way. The function takes unit-sphere coordinates
        // here, without the frame's scaling or offsets.
        const LP lp = P->inv(XY{0.5, std::nan("")}, P.get());
        EXPECT_EQ(lp.phi, HUGE_VAL);
        EXPECT_NE(err(), 0);
    }
}

// Points where the usual formula divides zero by zero or where a coordinate loses its meaning:
// centres, poles, rims and central meridians. EXPECT_EQ marks values that must be exact,
// EXPECT_NEAR those that may carry rounding.
TEST_F(World, SpecialPoints) {
    Obj aitoff = make("+vorn=aitoff +R=1");
    ASSERT_TRUE(aitoff);
    // The distance from the centre is zero here and the direction undefined, so the inverse has to
    // give exact zeros and not a NaN from 0 / 0.
    LP lp = vorn_inv(XY{0, 0}, aitoff.get());
    EXPECT_EQ(lp.lam, 0.0);
    EXPECT_EQ(lp.phi, 0.0);
    // At a pole the longitude is 0 whatever the input's.
    lp = vorn_inv(vorn_fwd(LP{2.0, M_HALFPI}, aitoff.get()), aitoff.get());
    // The input had longitude 2 rad, but all meridians meet at the pole and the map position holds
    // no trace of it. Exactly 0 is the value agreed for that case.
    EXPECT_EQ(lp.lam, 0.0);
    EXPECT_NEAR(lp.phi, M_HALFPI, 1e-12);

    // On the rim meridians next to the poles, where the forward folds.
    for (const double lat : {-88.0, 88.0, 89.5})
        for (const double lon : {-180.0, 180.0, 179.0}) {
            const LP in = {rad(lon), rad(lat)};
            lp = vorn_inv(vorn_fwd(in, aitoff.get()), aitoff.get());
            // Longitudes of -180 and 180 are the same meridian, and the inverse may return either.
            // remainder() by a full turn accepts both and still catches a longitude that is wrong
            // by anything else.
            EXPECT_NEAR(remainder(lp.lam - in.lam, M_TWOPI), 0, 1e-11) << lon << " " << lat;
            EXPECT_NEAR(lp.phi, in.phi, 1e-12) << lon << " " << lat;
        }

    // The abscissa is the mean of Aitoff's and of lam cos(lat_1). At the end of the equator these
    // are pi and pi times 2/pi = 2, so the mean is about 2.5708.
    Obj wintri = make("+vorn=wintri +R=1");
    ASSERT_TRUE(wintri);
    // Without lat_1 the equirectangular half has cos(lat_1) = 2/pi: the equator is 2 + 2/pi of pi.
    EXPECT_NEAR(vorn_fwd(LP{M_PI, 0}, wintri.get()).x, 0.5 * (M_PI + 2), 1e-15);

    // On the central meridian the two maps share their ordinate, and the comparison below is
    // exact. The formulas for that meridian therefore have to stay the same in both, down to the
    // order of the operations.
    Obj v2 = make("+vorn=vandg2 +R=1"), v3 = make("+vorn=vandg3 +R=1");
    ASSERT_TRUE(v2 && v3);
    for (double lat : {-80.0, -10.0, 35.0, 90.0}) {
        const XY a = vorn_fwd(LP{0, rad(lat)}, v2.get()), b = vorn_fwd(LP{0, rad(lat)}, v3.get());
        EXPECT_EQ(a.x, 0.0);
        EXPECT_EQ(a.y, b.y);
    }
    // vandg at the pole: the top of the circle.
    Obj vg = make("+vorn=vandg +R=1");
    // The longitude of 1 rad must not matter at the pole. The whole world lies in a circle of
    // radius pi, so its top is at y = pi.
    ASSERT_TRUE(vg);
    EXPECT_NEAR(vorn_fwd(LP{1, M_HALFPI}, vg.get()).y, M_PI, 1e-15);

    Obj bacon = make("+vorn=bacon +R=1");
    ASSERT_TRUE(bacon);
    // Bacon's ordinate is pi/2 times the sine of the latitude, so 30 degrees gives pi/4, about
    // 0.7854. The longitude is zero because the general abscissa is built from a circle through
    // the poles, which becomes a straight line there.
    XY xy = vorn_fwd(LP{0, rad(30)}, bacon.get());
    EXPECT_EQ(xy.x, 0.0);
    EXPECT_NEAR(xy.y, M_HALFPI * 0.5, 1e-15);

    // On the rim of the Nicolosi hemisphere the meridian is the circle of radius pi/2.
    Obj nicol = make("+vorn=nicol +R=1");
    ASSERT_TRUE(nicol);
    // A quarter turn west is the edge of the hemisphere. The two checks together fix the point:
    // its distance from the centre, and the height pi/2 sin(40), about 1.0097.
    xy = vorn_fwd(LP{-M_HALFPI, rad(40)}, nicol.get());
    EXPECT_NEAR(hypot(xy.x, xy.y), M_HALFPI, 1e-15);
    EXPECT_NEAR(xy.y, M_HALFPI * sin(rad(40)), 1e-15);

    Obj airy = make("+vorn=airy +R=1 +lat_0=90");
    ASSERT_TRUE(airy);
    // With lat_0=90 the pole is the centre of the map. Its distance from the centre is zero and
    // its longitude of 1 rad carries no meaning, so the result must be the exact origin.
    xy = vorn_fwd(LP{1, M_HALFPI}, airy.get());
    EXPECT_EQ(xy.x, 0.0);
    EXPECT_EQ(xy.y, 0.0);

    // The compact Miller's pole ordinate is the pole; past it there is no latitude (ordinates
    // beyond it were once taken to the pole).
    Obj comill = make("+vorn=comill +R=1");
    ASSERT_TRUE(comill);
    // The south pole's ordinate as nearly as a double holds it. It must be accepted although
    // rounding could put it a hair outside, so the limit in the inverse needs a small allowance.
    lp = vorn_inv(XY{0.3, -1.8850208335653647}, comill.get());
    EXPECT_NEAR(lp.phi, -M_HALFPI, 1e-12);
    EXPECT_EQ(err(), 0);
    // The first value exceeds the pole's ordinate by only about 5e-15, so the allowance just
    // mentioned has to be smaller than that. The other two are plainly off the map.
    for (double y : {1.88502083356537, 2.5, 1e6}) {
        lp = vorn_inv(XY{0.3, -y}, comill.get());
        EXPECT_EQ(lp.phi, HUGE_VAL) << y;
        EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
    }
}

// Bounded maps end at their antimeridian: the edge inverts to it, a part in 1e9 beyond it fails
// (Winkel's inverse once reduced its longitude as if the map repeated, times and Winkel I let it
// wrap); CalCOFI numbers whose longitude runs past half a turn from the central meridian are the
// grid continued, no point of the forward's (once given as longitudes like -240 degrees).
TEST_F(World, OffTheMapFails) {
    // The Winkel Tripel appears with and without lat_1, because the width of its map, and so the
    // place of its edge, depends on that parameter.
    for (const char *def : {"+vorn=wintri +R=1", "+vorn=wintri +R=1 +lat_1=50.467", "+vorn=times +R=1",
                            "+vorn=wink1 +R=1 +lat_ts=50.459", "+vorn=aitoff +R=1", "+vorn=vandg +R=1"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        for (double lat : {0.0, 30.0, -60.0})
            for (double s : {1.0, -1.0}) {
                // The edge is taken from the forward itself, so the test needs no formula for the
                // outline. At 30 and -60 degrees the outline is curved on several of these maps,
                // and its x differs from that at the equator.
                const XY edge = vorn_fwd(LP{s * M_PI, lat * DEG_TO_RAD}, P.get());
                LP lp = vorn_inv(edge, P.get());
                // The sign is ignored, as 180 east and 180 west are one meridian and rounding may
                // decide between them.
                EXPECT_NEAR(fabs(lp.lam), M_PI, 1e-9) << lat;
                // Moves the point outward in x alone. On the equator of aitoff that is 3e-9 beyond
                // pi, so the inverse may forgive rounding at its edge but nothing as large as
                // this.
                lp = vorn_inv(XY{edge.x * (1 + 1e-9), edge.y}, P.get());
                EXPECT_EQ(lp.lam, HUGE_VAL) << lat;
                // The test asks only that an error is set and leaves open which one, since the
                // maps reach the refusal by different checks.
                EXPECT_NE(err(), 0);
            }
    }
    for (const char *def : {"+vorn=calcofi +R=1", "+vorn=calcofi +ellps=clrk66"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        // Line and station numbers, not lengths. The grid formulas yield a latitude and a
        // longitude for them, so the refusal has to come from a check on the longitude and not
        // from a failed calculation.
        for (const XY ls : {XY{778.936, 145.861}, XY{773.739, 171.107}, XY{-500, 60}}) {
            const LP lp = vorn_inv(ls, P.get());
            EXPECT_EQ(lp.lam, HUGE_VAL) << ls.x << " " << ls.y << " gives " << lp.lam * RAD_TO_DEG;
            EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
        }
    }
}

TEST_F(World, CalcofiGivesLineAndStationNumbers) {
    // The second definition adds false offsets and the third a central meridian. Both must be
    // without effect, so the same numbers are expected from all three, on the sphere and on the
    // ellipsoid.
    for (const char *def : {"+vorn=calcofi +R=6371000", "+vorn=calcofi +ellps=clrk66 +x_0=500 +y_0=-20",
                            "+vorn=calcofi +ellps=clrk66 +lon_0=-120"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        // Set once: numbers come out unscaled and without false origin, before any conversion.
        EXPECT_EQ(P->a, 1.0);
        EXPECT_EQ(P->x0, 0.0);
        EXPECT_EQ(P->y0, 0.0);
        const XY o = vorn_fwd(LP{rad(-121.15), rad(34.15)}, P.get());
        EXPECT_NEAR(o.x, 80, 1e-10);
        EXPECT_NEAR(o.y, 60, 1e-10);
        // Station numbers grow offshore along a line; line numbers grow down the coast.
        const XY off = vorn_fwd(LP{rad(-123), rad(33.5)}, P.get());
        // The point lies west and south of the reference, out to sea, so its station number must
        // be above 60.
        EXPECT_GT(off.y, 60);
        const LP back = vorn_inv(XY{90, 60}, P.get());
        const XY again = vorn_fwd(back, P.get());
        EXPECT_NEAR(again.x, 90, 1e-9);
        EXPECT_NEAR(again.y, 60, 1e-9);
        EXPECT_LT(back.phi, rad(34.15));
        // The central meridian does not move the grid: a fixed survey, longitudes absolute.
        EXPECT_NEAR(vorn_inv(o, P.get()).lam, rad(-121.15), 1e-13);
        EXPECT_EQ(err(), 0);
        // Repeated after the conversions. The radius is to be replaced once, at set-up; a
        // conversion that changed it on the way would make results depend on how many calls came
        // before.
        EXPECT_EQ(P->a, 1.0);
    }
}

// A plain TEST, since reading the descriptions needs no context from the fixture. Each pair is an
// identifier and the text for it: the full name first, then tab-indented lines with the class and
// the parameters. The strings include their punctuation and spacing, so a change to a text in the
// library has to be made here as well.
TEST(Registry, DescriptionTexts) {
    vorn_test::expect_description_texts({
        {"aitoff", "Aitoff\n\tMisc Sph"},
        {"wintri", "Winkel Tripel\n\tMisc Sph\n\tlat_1"},
        {"hammer", "Hammer & Eckert-Greifendorff\n\tMisc Sph, \n\tW= M="},
        {"vandg", "van der Grinten (I)\n\tMisc Sph"},
        {"vandg2", "van der Grinten II\n\tMisc Sph, no inv."},
        {"vandg3", "van der Grinten III\n\tMisc Sph, no inv."},
        {"vandg4", "van der Grinten IV\n\tMisc Sph, no inv."},
        {"lagrng", "Lagrange\n\tMisc Sph, no inv.\n\tW="},
        {"larr", "Larrivee\n\tMisc Sph, no inv."},
        {"lask", "Laskowski\n\tMisc Sph, no inv."},
        {"august", "August Epicycloidal\n\tMisc Sph, no inv."},
        {"bacon", "Bacon Globular\n\tMisc Sph, no inv."},
        {"apian", "Apian Globular I\n\tMisc Sph, no inv."},
        {"ortel", "Ortelius Oval\n\tMisc Sph, no inv."},
        {"nicol", "Nicolosi Globular\n\tMisc Sph, no inv."},
        {"airy", "Airy\n\tMisc Sph, no inv.\n\tno_cut lat_b="},
        {"chamb", "Chamberlin Trimetric\n\tMisc Sph, no inv.\n\tlat_1= lon_1= lat_2= lon_2= lat_3= lon_3="},
        {"ocea", "Oblique Cylindrical Equal Area\n\tCyl, Sphlonc= alpha= or\n\tlat_1= lat_2= lon_1= lon_2="},
        {"oea", "Oblated Equal Area\n\tMisc Sph\n\tn= m= theta="},
        {"wag7", "Wagner VII\n\tMisc Sph, no inv."},
        {"wink1", "Winkel I\n\tPCyl., Sph.\n\tlat_ts="},
        {"wink2", "Winkel II\n\tPCyl., Sph., no inv.\n\tlat_1="},
        {"mill", "Miller Cylindrical\n\tCyl, Sph"},
        {"gall", "Gall (Gall Stereographic)\n\tCyl, Sph"},
        {"cc", "Central Cylindrical\n\tCyl, Sph"},
        {"tcc", "Transverse Central Cylindrical\n\tCyl, Sph, no inv."},
        {"tcea", "Transverse Cylindrical Equal Area\n\tCyl, Sph"},
        {"comill", "Compact Miller\n\tCyl., Sph."},
        {"times", "Times\n\tCyl, Sph"},
        {"calcofi", "Cal Coop Ocean Fish Invest Lines/Stations\n\tCyl, Sph&Ell"},
    });
}

}  // namespace
