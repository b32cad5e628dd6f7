// rotation.h - applying a stored 3 x 3 rotation to a vector.
//
// Component i of the result is M(i,1) in1 + M(i,2) in2 + M(i,3) in3, summed
// left to right, all three products included (so a NaN or infinite input
// component always shows); the inverse applies the transpose of the same
// stored matrix. The input is copied first, so in and out may be one array.
#ifndef ZENQAUV_COMMON_ROTATION_H
#define ZENQAUV_COMMON_ROTATION_H

namespace zenqauv {

inline void rotate(const double m[3][3], const double in[3], double out[3]) {
    const double v0 = in[0], v1 = in[1], v2 = in[2];
    out[0] = m[0][0] * v0 + m[0][1] * v1 + m[0][2] * v2;
    out[1] = m[1][0] * v0 + m[1][1] * v1 + m[1][2] * v2;
    out[2] = m[2][0] * v0 + m[2][1] * v1 + m[2][2] * v2;
}

inline void rotateInverse(const double m[3][3], const double in[3], double out[3]) {
    const double v0 = in[0], v1 = in[1], v2 = in[2];
    out[0] = m[0][0] * v0 + m[1][0] * v1 + m[2][0] * v2;
    out[1] = m[0][1] * v0 + m[1][1] * v1 + m[2][1] * v2;
    out[2] = m[0][2] * v0 + m[1][2] * v1 + m[2][2] * v2;
}

}  // namespace zenqauv

#endif
