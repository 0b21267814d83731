#include "desktop/qt/picture_handler.h"

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QVariant>
#include <QVector>
#include <cstring>
#include <span>

#include "desktop/picture/desktop_picture.h"
#include "desktop/qt/picture_header.h"
#include "frame/format_limits.h"

namespace vantor::qt {

namespace {

std::span<const uint8_t> bytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

// The whole file, or nothing when it is larger than any picture the filters
// take: a device that never ends must not be swallowed. Read in pieces, as
// asking for the limit at once would reserve all of it for every picture.
QByteArray readWholeFile(QIODevice* device) {
    constexpr qint64 kPiece = qint64{1} << 20;
    const qint64 most = qint64{limits::kMaxPictureFileBytes};
    QByteArray bytes;
    while (bytes.size() <= most) {
        const QByteArray piece = device->read(kPiece);
        if (piece.isEmpty()) return bytes;
        bytes += piece;
    }
    return {};
}

bool fillImage(const desktop::DesktopPicture& picture, QImage& image) {
    QImage filled(static_cast<int>(picture.width), static_cast<int>(picture.height),
                  QImage::Format_Indexed8);
    if (filled.isNull()) return false;  // no memory for the pixels
    QVector<QRgb> colours;
    colours.reserve(static_cast<int>(picture.palette.size()));
    for (const auto& rgb : picture.palette) colours.push_back(qRgb(rgb[0], rgb[1], rgb[2]));
    filled.setColorTable(colours);
    const uint8_t* row = picture.indices.data();
    for (uint32_t y = 0; y < picture.height; ++y, row += picture.width) {
        std::memcpy(filled.scanLine(static_cast<int>(y)), row, picture.width);
    }
    image = std::move(filled);
    return true;
}

bool decodeInto(QIODevice* device, QImage& image) {
    const QByteArray file = readWholeFile(device);
    if (file.isEmpty()) return false;
    const desktop::DecodeOutcome decoded = desktop::decodeDesktopPicture(bytesOf(file));
    return decoded.ok && fillImage(decoded.picture, image);
}

}  // namespace

QByteArray PictureHandler::formatOf(QIODevice* device) noexcept {
    if (device == nullptr) return {};
    try {
        switch (desktop::recogniseHead(bytesOf(device->peek(kLongestMagic)))) {
            case desktop::PictureFormat::lfg:
                return "lfg";
            case desktop::PictureFormat::lf2:
                return "lf2";
            case desktop::PictureFormat::unknown:
                break;
        }
    } catch (...) {
    }
    return {};
}

bool PictureHandler::canRead() const {
    const QByteArray format = formatOf(device());
    if (format.isEmpty()) return false;
    // Qt's handlers name the format they found.
    setFormat(format);
    return true;
}

// No exception may leave for Qt: whatever goes wrong is a picture not read.
bool PictureHandler::read(QImage* image) {
    if (image == nullptr || device() == nullptr) return false;
    try {
        return decodeInto(device(), *image);
    } catch (...) {
        return false;
    }
}

QVariant PictureHandler::option(ImageOption option) const {
    try {
        if (option == ImageFormat) return QImage::Format_Indexed8;
        if (option == Size && device() != nullptr) {
            const QByteArray head = device()->peek(kLongestHeader);
            const PictureSize size = sizeFromHeader(bytesOf(head));
            if (size.known) return QSize(size.width, size.height);
        }
    } catch (...) {
    }
    return {};
}

bool PictureHandler::supportsOption(ImageOption option) const {
    return option == ImageFormat || option == Size;
}

}  // namespace vantor::qt
