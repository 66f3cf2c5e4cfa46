import os
import sys

# The tests name their interpreter explicitly; so do the programs they start.
PYTHON = "/usr/bin/python3"
sys.path.insert(0, os.path.dirname(__file__))
