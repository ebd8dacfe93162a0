/*
 * Keeps one image and its display aspect, and paints it centred on black, working out its
 * rectangle from the widget's current size at each paint.
 */
#include "engine/frames/TStillPicture.h"

#include <QPainter>

TStillPicture::TStillPicture(QWidget* AParent)
    : QWidget(AParent)
{
    // A window of its own, so that it lies above the engine's native window.
    setAttribute(Qt::WA_NativeWindow);
    // paintEvent fills the whole widget, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void TStillPicture::SetPicture(const QImage& AImage, double ADisplayAspect)
{
    FImage = AImage;
    // PictureRect divides by the aspect, so it must stay above zero.
    FDisplayAspect = ADisplayAspect > 0 ? ADisplayAspect : 1;
    update();
    show();
    raise();
}

void TStillPicture::ClearPicture()
{
    hide();
    FImage = QImage();
}

QRectF TStillPicture::PictureRect() const
{
    const QSizeF area = size();
    if (FImage.isNull() || area.isEmpty())
        return {};
    QSizeF shown(area.height() * FDisplayAspect, area.height());
    // At aspect 2, an 800 x 600 widget first gives 1200 x 600, too wide, then 800 x 400.
    if (shown.width() > area.width())
        shown = QSizeF(area.width(), area.width() / FDisplayAspect);
    return QRectF(QPointF((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown);
}

void TStillPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(), FImage);
}
