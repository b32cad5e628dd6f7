/* The program of the integration example: built against an installed tree
 * with the compile and link flags the documentation prints. */
#include <stdio.h>
#include <string.h>

#include <zenqauv/zenqauv.h>

int main(void) {
    char text[8];
    double glat = 45.0, glon = 7.0, hour = 12.0, zone = 2.0;
    int32_t year = 2024, month = 6, day = 15, refr = 1;
    double elev, az, dist, ra, dec;
    getUVAlgVersion(text);
    sunpos_(&glat, &glon, &year, &month, &day, &hour, &zone, &refr, &elev, &az, &dist, &ra, &dec);
    printf("libzenqauv %s (algorithm %s): Sun %.4f deg high\n", ZENQAUV_VERSION_STRING, text, elev);
    return strcmp(text, "1.7E") == 0 && elev > 60.0 && elev < 70.0 ? 0 : 1;
}
