"""The command line shared by the generators of named blocks (not a generator
itself: tools/gen/regenerate skips the files whose names begin with _).

Given: the generator's file name, {block name: function returning its lines},
the arguments. NAME prints that block's C++ lines as the source holds them;
no argument prints every block under a comment naming it. Returns the exit
status: 0, or 2 with the usage on standard error.
"""
import os
import sys


def main(script, blocks, argv):
    if not argv:
        for name, make in blocks.items():
            print(f"// {name}\n" + "\n".join(make()))
        return 0
    if len(argv) != 1 or argv[0] not in blocks:
        sys.stderr.write(f"usage: {os.path.basename(script)} [{'|'.join(blocks)}]\n")
        return 2
    print("\n".join(blocks[argv[0]]()))
    return 0
