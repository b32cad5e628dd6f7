// main.cpp - the zenqauv command.
#include <iostream>

#include "cli.h"

int main(int argc, char **argv) {
    std::ios::sync_with_stdio(false);
    return zqcli::run(argc, argv, std::cout, std::cerr);
}
