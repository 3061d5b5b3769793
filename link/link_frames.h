// Every unit the program sends to the module, byte for byte.
//
// Each unit starts with "*" and a digit and ends with "*1". A frame carries image bytes
// unchanged: no escaping, length or checksum, so the module finds its end by counting.
#pragma once

#include "settings/eprom_image.h"

#include <QByteArray>

namespace zentaro::link {

inline constexpr char kStartProgramming[] = "*2*1"; // asks the module to take an image
inline constexpr char kFinishQuery[] = "*5*1";      // asks again whether the image was taken
inline constexpr char kReadMemory[] = "*3*1";       // asks for the module's memory contents
inline constexpr char kStopString[] = "*1";         // ends every unit and every reply
inline constexpr char kAccepted[] = "OK*1";

inline constexpr int kFirstPayload = 25;     // image bytes 0 to 24
inline constexpr int kNextPayload = 45;      // every later frame
inline constexpr int kFramesSent = 27;       // 25 + 26 * 45 = 1195 image bytes
inline constexpr int kLastFrameAfter = 1153; // a frame leaving the position above this was the last
inline constexpr int kSentImageBytes = kFirstPayload + (kFramesSent - 1) * kNextPayload;

// A read reply: one leading byte, then image bytes 0 to 1699.
inline constexpr int kReadImageBytes = 1700;

// One frame: "*0", image bytes pos to pos + payload - 1, "*1". Throws std::out_of_range when
// the bytes lie outside the image.
QByteArray linkFrame(const EpromImage& image, int pos, int payload);

} // namespace zentaro::link
