/*
 * Exits with 0 when the linked library's version text resembles 1.7E.
 */
#include <zenqauv/zenqauv.h>

int main(void) {
    char version[8];
    getUVAlgVersion(version);
    return version[0] == '1' && version[3] == 'E' ? 0 : 1;
}
