// The image-format plug-in Qt loads from its imageformats folder: it offers
// reading LFG and LF2 pictures, by name and by content.
#pragma once

#include <QImageIOPlugin>

namespace vantor::qt {

class PicturePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "picture_plugin.json")

public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override;
};

}  // namespace vantor::qt
