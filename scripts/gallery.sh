#!/usr/bin/env bash
# Draws every registered projection with `vorn draw` (graticule, land, map edge, Tissot indicatrices)
# and writes a page of them all:
#   scripts/gallery.sh                 builds vorn in build/ (VORN_BUILD_DIR overrides), writes docs/gallery/
#   scripts/gallery.sh --vorn PATH     uses that vorn instead of building one
#   scripts/gallery.sh --out DIR       writes DIR/ID.svg for each id and DIR/index.html
#   scripts/gallery.sh -j N            draws N maps at a time (default VORN_JOBS, else the core count)
#   scripts/gallery.sh --readme-maps   redraws the README's maps in docs/maps/ instead
#   scripts/gallery.sh --help          this text
# Each id is drawn with the definition of its first row in the every-projection walk's table
# (tests/all_projections/*.inc); the row's grid gives the view: a world when the grid covers the
# globe, else the grid's region (regional and satellite systems), unless the table below says better.
# The page lists each id with its description (from `vorn list projections`), the properties its
# registry row states (from `vorn list --long projections`: conformal, equal-area, ...) and its map,
# or the error that stopped it.
# Exit status: 0 when every id drew, 1 when some did not (the page shows why), 2 for a bad command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# usage [STATUS]: the usage text, on standard output for --help (status 0), else on standard error.
usage() {
  if [[ ${1:-2} -eq 0 ]]; then
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
  else
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2
  fi
  exit "${1:-2}"
}

vorn=""
out="$root/docs/gallery"
jobs=${VORN_JOBS:-$(nproc)}
readme_maps=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --vorn) [[ $# -ge 2 ]] || usage; vorn=$2; shift 2 ;;
    --out) [[ $# -ge 2 ]] || usage; out=$2; shift 2 ;;
    -j) [[ $# -ge 2 ]] || usage; jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --readme-maps) readme_maps=1; shift ;;
    -h|--help) usage 0 ;;
    *) echo "gallery.sh: unknown argument '$1'" >&2; usage ;;
  esac
done
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "gallery.sh: -j takes a positive count, not '$jobs'" >&2; exit 2; }

if [[ -z $vorn ]]; then
  build=${VORN_BUILD_DIR:-$root/build}
  # A build dir that is already configured keeps its settings.
  if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$build" -j "$jobs" --target vorn >/dev/null
  vorn=$build/vorn
fi
[[ -x $vorn ]] || { echo "gallery.sh: no vorn tool at '$vorn'" >&2; exit 2; }

if [[ $readme_maps -eq 1 ]]; then
  # A world map, an interrupted one and a conic over its country.
  maps=$root/docs/maps
  mkdir -p "$maps"
  land=$root/data/land_110m.txt
  "$vorn" draw +vorn=robin +R=6371000 --tissot --land "$land" -o "$maps/robin.svg"
  "$vorn" draw +vorn=igh +R=6371000 --tissot --land "$land" -o "$maps/igh.svg"
  "$vorn" draw +vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45 +lat_0=39 +lon_0=-96 --tissot --land "$land" \
    --lon-range=-130,-60 --lat-range=15,60 -o "$maps/lcc.svg"
  exit 0
fi
mkdir -p "$out"

exec python3 - "$vorn" "$out" "$root" "$jobs" <<'PY'
import concurrent.futures, glob, html, os, re, subprocess, sys, time

vorn, out, root, jobs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
land = os.path.join(root, "data", "land_110m.txt")

# Views chosen by hand where the walk's grid is not the map's natural extent, and why.
#   "world": the whole globe; the tool leaves out what the projection cannot show.
#   (lon_min, lon_max, lat_min, lat_max): a region, degrees.
VIEWS = {
    "aeqd": "world",                     # the whole globe is a disk round the centre
    "cass": (-60.0, 60.0, -80.0, 80.0),  # the walk keeps to a 2 degree strip, where its inverse is exact
    "geos": "world",                     # the disk the satellite sees
    "misrsom": (100.0, 150.0, 10.0, 69.0),  # the along-track coordinate starts again where the
                                         # walk's grid is centred (the equator crossing): the
                                         # northern half of the swath
    "nsper": "world",                    # the disk seen from the height
    "ob_tran": "world",                  # the walk stops at 80 degrees; the rotated poles and seam are the edge
    "ortho": "world",                    # the hemisphere
    "tmerc": (-21.0, 39.0, -80.0, 80.0), # the walk keeps to 4 degrees of its meridian; this shows the shape
    "tpers": "world",                    # what the tilted view sees
}

# Ids that are no map of the plane. They are drawn all the same; when the tool declines, the page
# says why instead of counting a failure.
NO_MAP = {
    "geocent": "geocentric coordinates are x, y, z in metres, not a map of the plane",
    "sch": "a frame of three coordinates (along-track, cross-track, height) with no forward of two",
}

ROW = re.compile(r'^\{"([a-z0-9_]+)", "([^"]*)", ([-0-9.e]+), ([-0-9.e]+), ([-0-9.e]+), ([-0-9.e]+), '
                 r'([-0-9.e]+)(?:, ([A-Z_]+))?(?:, [A-Z_]+)?\},')


def table_rows():
    """Rows of the every-projection walk, in file order: id -> list of (def, centre, half-widths)."""
    rows = {}
    for path in sorted(glob.glob(os.path.join(root, "tests", "all_projections", "*.inc"))):
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                if not line.startswith("{"):
                    continue
                m = ROW.match(line)
                if not m:
                    sys.exit(f"gallery.sh: {path}:{n}: a row this script cannot read")
                g = m.groups()
                rows.setdefault(g[0], []).append((g[1], *map(float, g[2:6])))
    return rows


def registered():
    """(id, description) of every registered projection, from `vorn list projections`."""
    try:
        text = subprocess.run([vorn, "list", "projections"], check=True, stdout=subprocess.PIPE,
                              text=True).stdout
    except (OSError, subprocess.CalledProcessError) as err:
        sys.exit(f"gallery.sh: {vorn} list projections: {err}")
    ids = []
    for line in text.splitlines():
        m = re.match(r"^([a-z0-9_]+)\s+(.*)$", line)
        if not m:
            sys.exit(f"gallery.sh: unexpected line from vorn list projections: {line!r}")
        ids.append(m.groups())
    return ids


def properties():
    """id -> the properties its registry row states, from `vorn list --long projections` (columns:
    id, name, family, properties, forms, keys, two blanks or more apart)."""
    try:
        text = subprocess.run([vorn, "list", "--long", "projections"], check=True, stdout=subprocess.PIPE,
                              text=True).stdout
    except (OSError, subprocess.CalledProcessError) as err:
        sys.exit(f"gallery.sh: {vorn} list --long projections: {err}")
    props = {}
    for line in text.splitlines():
        cols = re.split(r"\s{2,}", line)
        if len(cols) != 6:
            sys.exit(f"gallery.sh: unexpected line from vorn list --long projections: {line!r}")
        props[cols[0]] = [] if cols[3] == "-" else cols[3].split(", ")
    return props


def fmt(v):
    return f"{v:.6g}"


def view_of(pid, row):
    """Range options and a caption for the id's map: its hand-chosen view, else its grid's."""
    _, lon_c, lat_c, lon_h, lat_h = row
    view = VIEWS.get(pid)
    if view is None:
        if lon_h >= 170 and lat_h >= 80:
            view = "world" if lat_h >= 89 else (-180.0, 180.0, lat_c - lat_h, lat_c + lat_h)
        else:
            view = (max(lon_c - lon_h, -180.0), min(lon_c + lon_h, 180.0),
                    max(lat_c - lat_h, -90.0), min(lat_c + lat_h, 90.0))
    if view == "world":
        return [], "world"
    lon_a, lon_b, lat_a, lat_b = view
    opts = [f"--lon-range={fmt(lon_a)},{fmt(lon_b)}", f"--lat-range={fmt(lat_a)},{fmt(lat_b)}"]
    if (lon_a, lon_b) == (-180.0, 180.0):
        return opts, f"latitudes {fmt(lat_a)} to {fmt(lat_b)}"
    return opts, f"longitudes {fmt(lon_a)} to {fmt(lon_b)}, latitudes {fmt(lat_a)} to {fmt(lat_b)}"


def draw(pid, definition, opts):
    """Runs vorn draw for one id; gives None or the reason it failed."""
    target = os.path.join(out, pid + ".svg")
    cmd = [vorn, "draw", definition, "-o", target, "--tissot", "--land", land, *opts]
    try:
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return "vorn draw took longer than 120 s"
    if r.returncode != 0:
        msg = " ".join(r.stderr.split())[:400] or "(no message)"
        return f"vorn draw exit status {r.returncode}: {msg}"
    if not os.path.isfile(target) or os.path.getsize(target) == 0:
        return "vorn draw wrote no map"
    return None


def main():
    start = time.monotonic()
    rows = table_rows()
    facts = properties()
    maps = []
    for pid, descr in registered():
        m = {"id": pid, "descr": descr, "def": "", "opts": [], "caption": "", "props": ["none"], "error": None}
        if pid not in rows:
            m["error"] = "no row in tests/all_projections/"
        else:
            m["props"] = facts.get(pid) or ["none"]
            m["def"] = rows[pid][0][0]
            m["opts"], m["caption"] = view_of(pid, rows[pid][0])
        maps.append(m)

    todo = [m for m in maps if not m["error"]]
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for m, err in zip(todo, pool.map(lambda m: draw(m["id"], m["def"], m["opts"]), todo)):
            m["error"] = err

    e = html.escape
    items = []
    for m in maps:
        pid = m["id"]
        name, _, rest = m["descr"].partition("; ")
        caption = (f'<figcaption><a href="#{pid}"><b>{pid}</b></a> {e(name)}<br><span class="d">{e(rest)}</span>'
                   f'<br><span class="p">{e(", ".join(m["props"]))}</span><br><code>{e(m["def"])}</code>'
                   f'<br><span class="v">{e(m["caption"])}</span></figcaption>')
        if m["error"] and pid in NO_MAP:
            items.append(f'<figure id="{pid}" class="nomap"><p class="note">No map: {e(NO_MAP[pid])} '
                         f'({e(m["error"])})</p>{caption}</figure>')
        elif m["error"]:
            print(f"gallery.sh: {pid}: {m['error']}", file=sys.stderr)
            items.append(f'<figure id="{pid}" class="failed"><p class="error">{e(m["error"])}</p>{caption}</figure>')
        else:
            items.append(f'<figure id="{pid}" data-properties="{" ".join(m["props"])}"><a href="{pid}.svg">'
                         f'<img src="{pid}.svg" alt="{pid}" '
                         f'data-id="{pid}"></a>{caption}</figure>')

    failed = sum(1 for m in maps if m["error"] and m["id"] not in NO_MAP)
    no_map = sum(1 for m in maps if m["error"] and m["id"] in NO_MAP)
    page = PAGE.format(count=len(maps), failed=failed, no_map=no_map, items="\n".join(items))
    tmp = os.path.join(out, ".index.html.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(tmp, os.path.join(out, "index.html"))
    print(f"gallery.sh: {len(maps) - failed - no_map} of {len(maps)} maps in {out}, {no_map} no map, {failed} failed "
          f"({time.monotonic() - start:.1f} s)")
    return 1 if failed else 0


PAGE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>libvorn4: the projections</title>
<style>
body {{ font-family: sans-serif; margin: 1em 2em; }}
.maps {{ display: grid; grid-template-columns: repeat(auto-fill, minmax(340px, 1fr)); gap: 1.2em; }}
figure {{ margin: 0; }}
img {{ width: 100%; height: 260px; object-fit: contain; border: 1px solid #ccc; }}
figcaption {{ font-size: 0.85em; }}
.d, .v {{ color: #555; }}
.p {{ font-style: italic; }}
code {{ font-size: 0.9em; overflow-wrap: anywhere; }}
.failed .error {{ color: #b00; border: 1px solid #b00; padding: 0.5em; }}
.nomap .note {{ color: #555; border: 1px dashed #999; padding: 0.5em; }}
</style>
</head>
<body>
<h1>libvorn4: the {count} projections</h1>
<p>Each map is drawn by <code>vorn draw DEF --tissot</code>: the graticule every 15&deg;, the land
(Natural Earth 1:110m, public domain), the map's edge and Tissot indicatrices on a 30&deg; grid, all
indicatrices of a map at one common scale. Systems made for a region or a satellite's view show that
region. Properties are those the library's tests check for each projection: conformal (indicatrices
are circles), equal-area (indicatrices of equal area), equidistant (true scale along the meridians).
{no_map} of {count} are no map of the plane; {failed} failed to draw.</p>
<p id="render-status">maps not checked yet</p>
<div class="maps">
{items}
</div>
<script>
// Tells whether every map rendered; the gallery's browser test reads this line.
window.addEventListener("load", function () {{
  var imgs = document.querySelectorAll("img[data-id]"), broken = [];
  imgs.forEach(function (im) {{ if (!(im.complete && im.naturalWidth > 0)) broken.push(im.dataset.id); }});
  document.getElementById("render-status").textContent = "rendered " + (imgs.length - broken.length) +
      " of " + imgs.length + (broken.length ? "; not rendered: " + broken.join(" ") : "");
}});
</script>
</body>
</html>
"""

sys.exit(main())
PY
