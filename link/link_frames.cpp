/*
 * Builds a frame of "*0", a range-checked slice of the image and "*1", reserving exactly payload
 * plus four bytes.
 */
#include "link/link_frames.h"

#include <stdexcept>

namespace zentaro::link {

QByteArray linkFrame(const EpromImage& image, int pos, int payload) {
    if (pos < 0 || payload < 0 || pos + payload > int(image.size()))
        throw std::out_of_range("frame outside the image");
    QByteArray frame;
    frame.reserve(payload + 4);
    frame += "*0";
    frame.append(reinterpret_cast<const char*>(image.data()) + pos, payload);
    frame += kStopString;
    return frame;
}

} // namespace zentaro::link
