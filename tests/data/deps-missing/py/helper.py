"""Fixture: a module of the tree itself.
from the sensor service import nothing (prose, not an import)
"""
