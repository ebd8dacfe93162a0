#pragma once

// The main window as the benchmarks open it: 1280 x 860, shown, with its
// folder dialog answering with the video they measure, so that the folder
// button chooses it.

#include "TfrmMainBenchAccess.h"

#include "ui/TOpenDialog.h"

#include <QTest>

#include <cstdio>
#include <optional>

class TBenchWindow
{
public:
    explicit TBenchWindow(const QString& sVideo)
        : FAnswer(sVideo)
    {
        TOpenDialog::SetRunner([this](QWidget*, const QString&, const QString&) { return FAnswer; });
        Window.resize(1280, 860);
        Window.show();
    }
    ~TBenchWindow() { TOpenDialog::SetRunner({}); }
    TBenchWindow(const TBenchWindow&) = delete;
    TBenchWindow& operator=(const TBenchWindow&) = delete;

    // Waits until the X server shows the window; says so when it does not.
    bool Exposed()
    {
        if (QTest::qWaitForWindowExposed(&Window))
            return true;
        std::fprintf(stderr, "no window (is an X server running?)\n");
        return false;
    }

    // The folder button, which lists the video's folder and opens the video.
    void ChooseVideo() { Access.Button1Click(); }

    TfrmMain Window;
    TfrmMainBenchAccess Access {Window};

private:
    std::optional<QString> FAnswer;
};
