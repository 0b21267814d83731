#include "desktop/qt/picture_plugin.h"

#include <QIODevice>
#include <new>

#include "desktop/qt/picture_handler.h"

namespace vantor::qt {

namespace {

bool isOurFormat(const QByteArray& format) {
    const QByteArray lower = format.toLower();
    return lower == "lfg" || lower == "lf2";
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

QImageIOHandler* PicturePlugin::create(QIODevice* device, const QByteArray& format) const {
    auto* handler = new (std::nothrow) PictureHandler;
    if (handler == nullptr) return nullptr;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? PictureHandler::formatOf(device) : format.toLower());
    return handler;
}

}  // namespace vantor::qt
