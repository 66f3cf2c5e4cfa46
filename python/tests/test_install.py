"""`cmake --install` puts the package where Debian's python finds it under the prefix."""

import os
import subprocess

import pytest

from conftest import PYTHON


@pytest.mark.parametrize("prefix, site", [("usr/local", "lib/python3.11/dist-packages"),
                                          ("usr", "lib/python3/dist-packages")])
def test_installed_package_imports_from_the_site_folder(tmp_path, prefix, site):
    # DESTDIR stands for the root, so the prefixes are Debian's own.
    subprocess.run(["cmake", "--install", os.environ["MATVIEW_BUILD_DIR"], "--component",
                    "python", "--prefix", "/" + prefix],
                   env={**os.environ, "DESTDIR": str(tmp_path)}, check=True,
                   capture_output=True)
    folder = tmp_path / prefix / site / "matview"
    assert sorted(p.name for p in folder.iterdir()) == ["__init__.py", "__main__.py",
                                                       "_matview.abi3.so", "array_objects.py",
                                                       "ipython_magic.py"]
    environment = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    environment["PYTHONPATH"] = str(folder.parent)
    shown = subprocess.run([PYTHON, "-c", "import matview; print(matview.__file__)"],
                           env=environment, capture_output=True, text=True, check=True)
    assert shown.stdout.strip() == str(folder / "__init__.py")
