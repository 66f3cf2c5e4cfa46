"""python3 -m matview FILE: views a matrix file as the matview program does."""

import sys

from matview import _main


def main() -> int:
    status, output, errors = _main(sys.argv[1:])
    sys.stdout.write(output)
    sys.stderr.write(errors)
    return status


if __name__ == "__main__":
    sys.exit(main())
