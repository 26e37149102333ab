// The test resource tree every audio test plays from, written once per test program into a
// scratch resource root, and the audio engine started on OpenAL Soft's null back end.
#pragma once

#include <string>

namespace audiotest {

// Resource paths of the test sounds.
extern const char* const kShortMono;    // 1 channel, 0.1 s at 22050 Hz
extern const char* const kStereo;       // 2 channels, 1 s at 22050 Hz
extern const char* const kThreeChannel; // 3 channels, 0.2 s
extern const char* const kLongStream;   // 1 channel, 1 s at 96000 Hz: more than four buffers
extern const char* const kBig;          // larger than the probe's tail window
extern const char* const kNotOgg;
extern const char* const kEmpty;
extern const char* const kMissing;
extern const char* const kGranuleUnset; // last page's granule position with all bits set
extern const char* const kGranuleWide;  // last page's granule position above 32 bits

std::string resourceRoot();

} // namespace audiotest
