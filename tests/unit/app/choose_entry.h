#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

namespace pictavo::testing {

// Opens a drop-down's menu with a click, as a user would, and picks the entry labelled `label`.
// Works with any button that hands out its open menu (openMenu()).
template <typename DropDown>
void chooseEntry(DropDown* dropdown, const QString& label) {
    ASSERT_NE(dropdown, nullptr) << label.toStdString();
    QTest::mouseClick(dropdown, Qt::LeftButton, {}, dropdown->rect().center());
    QMenu* menu = dropdown->openMenu();
    ASSERT_NE(menu, nullptr) << label.toStdString();
    for (QAction* action : menu->actions()) {
        if (action->text() == label) {
            action->trigger();
            menu->close();
            QCoreApplication::processEvents();
            return;
        }
    }
    menu->close();
    FAIL() << "no entry " << label.toStdString();
}

}  // namespace pictavo::testing
