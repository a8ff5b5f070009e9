#include "design/images/image_decoding.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Four bytes a pixel is the most any format decodes to here (32-bit ARGB).
bool withinLimit(QSize size, qint64 allocationLimit) {
    return qint64(size.width()) * qint64(size.height()) * 4 <= allocationLimit;
}

}  // namespace

std::optional<QImage> decodeImage(const QByteArray& bytes, qint64 allocationLimit) {
    if (bytes.isEmpty()) return std::nullopt;
    QByteArray data = bytes;  // shares the bytes; QBuffer wants a non-const array
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize claimed = reader.size();
    if (claimed.isValid() && !withinLimit(claimed, allocationLimit)) return std::nullopt;
    QImage image = reader.read();
    if (image.isNull() || image.sizeInBytes() > allocationLimit) return std::nullopt;
    return image;
}
