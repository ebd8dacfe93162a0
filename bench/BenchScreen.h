#pragma once

// The screen as the benchmarks read it: the number of the frame a window
// shows (TestMedia::numberedFrames), read from the X server's pixels while
// the event loop runs as it does for a user.

#include "TestMedia.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <functional>

// How long a benchmark waits for what it measures.
constexpr int WaitLimitMs = 60000;

// The number of the frame on screen in AArea (global pixels), or -1 while
// no picture of the video shows there: a black window reads as frame 0, so
// the test picture under the number must show too. Read from two thin
// strips of the screen: the reading runs every 2 ms on the GUI thread that
// the window shares, and grabbing the whole picture took most of that
// thread, and of the X server, from the window being measured.
inline int FrameOnScreen(const QRect& AArea)
{
    QScreen* const screen = QGuiApplication::primaryScreen();
    const auto grab = [&](int ATop, int AHeight) {
        return screen->grabWindow(0, AArea.x(), AArea.y() + ATop, AArea.width(), AHeight)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // A band across the test picture, three quarters down, which is far
    // from black in every frame.
    const QImage below = grab(AArea.height() * 3 / 4, 4);
    double grey = 0;
    for (int y = 0; y < below.height(); ++y) {
        for (int x = 0; x < below.width(); ++x)
            grey += qGray(below.pixel(x, y));
    }
    if (below.isNull() || grey / (below.width() * below.height()) < 20)
        return -1;
    // The row of the number's cells, a sixth down the picture, taken as
    // TestMedia::frameNumberOf reads it from the whole picture.
    const int cellsTop = AArea.height() / 6 - AArea.height() / 24 - 2;
    const QImage cells = grab(cellsTop, AArea.height() / 12 + 5);
    // The cells at the right edge may lie under the volume bar.
    return TestMedia::frameNumberOf(cells, QRectF(0, -cellsTop, AArea.width(), AArea.height()), 8);
}

// Runs the event loop until ADone holds, asked every 2 ms; false after
// WaitLimitMs. The loop blocks between the checks as it does for a user: the
// window's idle-time work runs only then.
inline bool RunUntil(const std::function<bool()>& ADone)
{
    if (ADone())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (ADone())
            loop.quit();
    });
    check.start(2);
    QTimer::singleShot(WaitLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return ADone();
}

inline double Ms(const QElapsedTimer& AClock)
{
    return AClock.nsecsElapsed() / 1e6;
}

// The video area of AWindow: a picture of AVideo fitted into its PanelMedia,
// centred, in global pixels, less a border of two.
inline QRect PictureArea(const QWidget& AWindow, QSize AVideo)
{
    const QWidget* panel = AWindow.findChild<QWidget*>(QStringLiteral("PanelMedia"));
    const QSize fitted = AVideo.scaled(panel->size(), Qt::KeepAspectRatio);
    const QPoint topLeft = panel->mapToGlobal(
        QPoint((panel->width() - fitted.width()) / 2, (panel->height() - fitted.height()) / 2));
    return QRect(topLeft, fitted).adjusted(2, 2, -2, -2);
}
