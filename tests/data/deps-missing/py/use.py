import os, sys
import numpy as np
from frobnicate.sub import thing
from . import helper
import helper
