"""python3 -m matview FILE: views a matrix file as the matview program does."""

import sys

import matview


def main() -> int:
    if not hasattr(matview, "view_file"):
        print("matview: viewing files from Python is not available in this build", file=sys.stderr)
        return 2
    return matview._main(sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
