#pragma once

#include <QLabel>
#include <chrono>
#include <string>

#include "core/async/scheduler.h"

namespace pictavo {

// The window's message area: one short message at the bottom centre of its parent, on top of
// whatever screen is shown, for four seconds. A new message replaces the one shown.
class SnackBar : public QLabel {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kShownFor{4000};

    SnackBar(Scheduler& scheduler, QWidget& parent);

    void showMessage(const std::string& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    Scheduler& scheduler_;
    TimerHandle hide_;
};

}  // namespace pictavo
