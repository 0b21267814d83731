// Reads one LFG or LF2 picture from a Qt device into an 8-bit indexed QImage
// whose colour table is the picture's palette, so that the colour indices
// survive as they are stored.
#pragma once

#include <QByteArray>
#include <QImageIOHandler>

namespace vantor::qt {

class PictureHandler : public QImageIOHandler {
public:
    bool canRead() const override;
    bool read(QImage* image) override;
    QVariant option(ImageOption option) const override;
    bool supportsOption(ImageOption option) const override;

    // "lfg" or "lf2" as the device's first bytes say, else empty; the bytes
    // are peeked, not consumed. Also empty when memory runs out.
    static QByteArray formatOf(QIODevice* device) noexcept;
};

}  // namespace vantor::qt
