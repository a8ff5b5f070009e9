#pragma once

#include <QByteArray>
#include <QImage>
#include <QtGlobal>
#include <optional>

// The largest picture file the app keeps or decodes: a cached file or a downloaded body, in bytes.
inline constexpr qint64 maxImageFileBytes = 10'000'000;
// The most memory one decoded picture may take. A small file can claim an enormous size (a few kilobytes of
// compressed PNG can unpack to gigabytes), so the claimed size is checked before any pixel is allocated.
inline constexpr qint64 defaultImageAllocationLimit = 128LL * 1024 * 1024;

// Decodes a picture in any format the platform reads; nothing for undecodable bytes or a picture that would need
// more than `allocationLimit` bytes. Safe to call on any thread.
std::optional<QImage> decodeImage(const QByteArray& bytes, qint64 allocationLimit = defaultImageAllocationLimit);
