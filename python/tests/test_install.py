"""The installed package: `cmake --install` into a fresh prefix, then `import vorn4` from there
alone finds its module, the shared library and the data files."""

import os
import subprocess
import sys

import pytest

CMAKE = os.environ.get("VORN_CMAKE")
BUILD = os.environ.get("VORN_BUILD_DIR")


@pytest.mark.skipif(not (CMAKE and BUILD), reason="run from ctest, which names cmake and the build tree")
def test_an_installed_prefix_imports_and_converts(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run([CMAKE, "--install", BUILD, "--prefix", str(prefix)], check=True, capture_output=True)
    sites = list(prefix.glob("lib/python3*/*-packages"))
    assert len(sites) == 1 and (sites[0] / "vorn4" / "__init__.pyi").exists()
    # Moved as a whole, the prefix still works: nothing points back into the build tree.
    moved = tmp_path / "moved"
    prefix.rename(moved)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "VORN_LIB")}
    env["PYTHONPATH"] = str(moved / sites[0].relative_to(prefix))
    code = ("import vorn4; t = vorn4.Transformer('EPSG:4326', 'EPSG:32632');"
            "print(vorn4.__file__); print('%.3f %.3f' % t.transform(9, 48)); print(vorn4._data.data_dirs()[0])")
    out = subprocess.run([sys.executable, "-c", code], check=True, capture_output=True, text=True, env=env,
                         cwd=tmp_path).stdout.split("\n")
    assert out[0].startswith(str(moved))
    assert out[1] == "500000.000 5316300.224"
    assert out[2] == str(moved / "share" / "vorn4")
