#include "platform/toolkit/Application.h"

#include "platform/toolkit/MessageBoxes.h"
#include "platform/toolkit/WholeFrameStyle.h"

#include <QDir>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <utility>

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(title());
    setQuitOnLastWindowClosed(false);
#ifdef Q_OS_WIN
    // Windows' style, with the entries' frames whole at 125% and 150% too; the application owns it.
    setStyle(new WholeFrameStyle);
#endif
    setWindowIcon(programIcon());
}

namespace {

// The program's images by their size in pixels, each decoded only when it is first drawn: Qt's own icon decodes every
// image it is given at once, at every start, whichever sizes the window system then takes (Windows two, X11 all, the
// offscreen platform none).
class ProgramIconEngine : public QIconEngine
{
public:
    explicit ProgramIconEngine(std::map<int, QString> images)
        : images(std::move(images))
    {
    }

    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }
    bool isNull() override { return images.empty(); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const auto& image : images)
            sizes << QSize(image.first, image.first);
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min({ size.width(), size.height(), images.empty() ? 0 : images.rbegin()->first });
        return QSize(side, side);
    }

    // The smallest image at least as large as asked (else the largest), scaled down to the size when it differs.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        if (images.empty() || size.isEmpty())
            return QPixmap();
        auto image = images.lower_bound(std::max(size.width(), size.height()));
        if (image == images.end())
            --image;
        QPixmap& pixmap = decoded[image->first];
        if (pixmap.isNull())
            pixmap.load(image->second);
        const QSize shown = actualSize(size, QIcon::Normal, QIcon::Off);
        return pixmap.size() == shown ? pixmap : pixmap.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    std::map<int, QString> images;
    std::map<int, QPixmap> decoded;
};

} // namespace

QIcon Application::programIcon()
{
    // The images are named qvd-editor-SIZE.png.
    std::map<int, QString> images;
    const QDir folder(QStringLiteral(":/icon"));
    for (const QString& image : folder.entryList(QDir::Files)) {
        bool number = false;
        const int size = image.section(QLatin1Char('-'), -1).section(QLatin1Char('.'), 0, 0).toInt(&number);
        if (number && size > 0)
            images[size] = folder.filePath(image);
    }
    return QIcon(new ProgramIconEngine(std::move(images)));
}

QString Application::title()
{
    return QStringLiteral("Quorvald Editor");
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        handleException(error);
        // The exception took the receiver's own answer with it; true reports the event as handled
        // to whoever sent it.
        return true;
    }
}

void Application::handleException(const std::exception& error)
{
    showErrorBox(QString::fromStdString(error.what()));
}
