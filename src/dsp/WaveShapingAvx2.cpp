// The shaping stages once more for processors with AVX2, into Utilities::avx2 (see
// WaveShapingStages.h); the build compiles this file with those instructions enabled.
#if QUORVANE_AVX2_STAGES
#define QUORVANE_SHAPING_TARGET avx2
#include "dsp/WaveShapingStages.cpp"
#endif
