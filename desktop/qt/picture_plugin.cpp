#include "desktop/qt/picture_plugin.h"

#include <QByteArray>
#include <QIODevice>
#include <memory>

#include "desktop/qt/picture_handler.h"

namespace vantor::qt {

namespace {

bool isOurFormat(const QByteArray& format) {
    return qstricmp(format.constData(), "lfg") == 0 || qstricmp(format.constData(), "lf2") == 0;
}

}  // namespace

// Asked with a device, the answer comes from the content, so that a file with
// no extension or the wrong one is still read, and one wrongly named .lfg is
// left to the plug-in that knows it. Asked without one (what formats are
// there?), the name alone answers.
QImageIOPlugin::Capabilities PicturePlugin::capabilities(QIODevice* device,
                                                         const QByteArray& format) const {
    if (!format.isEmpty() && !isOurFormat(format)) return {};
    if (device == nullptr || !device->isOpen()) {
        return isOurFormat(format) ? Capabilities(CanRead) : Capabilities();
    }
    if (!device->isReadable()) return {};
    return PictureHandler::formatOf(device).isEmpty() ? Capabilities() : Capabilities(CanRead);
}

// No exception may leave for Qt: without memory there is no handler.
QImageIOHandler* PicturePlugin::create(QIODevice* device, const QByteArray& format) const {
    try {
        auto handler = std::make_unique<PictureHandler>();
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? PictureHandler::formatOf(device) : format.toLower());
        return handler.release();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace vantor::qt
