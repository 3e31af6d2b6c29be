// The Week tab's commands that copy a week forward, and the names menu that offers them.

#include "tabs/week/weektab.h"

#include "core/calendar.h"
#include "core/datetext.h"
#include "core/weektable.h"
#include "tabs/datecommit.h"
#include "tabs/week/weeknamesmenu.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weekundo.h"
#include "widgets/maskededit.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

namespace {

const QKeySequence CopyListedKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_C);

} // namespace

void WeekTab::installCopyCommands(QWidget* canvas) {
    namesMenu = new WeekNamesMenu(
        picWSNames, [this] { return KeyboardNamesRow(); }, this);
    namesMenu->watchPointer(picWSContainer);
    namesMenu->watchKeys(mebPicHour);
    namesMenu->watchKeys(vscWeekNames);
    namesMenu->addSection([this](QMenu& menu, int row) {
        // The command runs once the menu has closed, so that its question stands alone.
        QAction* one =
            menu.addAction(tr("Copy this employee's week to the next week"), this, [this, row] {
                QTimer::singleShot(0, this, [this, row] { CopyEmployeeWeekToNextWeek(row); });
            });
        one->setObjectName("actCopyEmployeeWeek");
        one->setEnabled(row >= 0 && model.WeekLoaded != 0);
        QAction* all =
            menu.addAction(tr("Copy all listed employees' week to the next week"), this, [this] {
                QTimer::singleShot(0, this, &WeekTab::CopyListedWeeksToNextWeek);
            });
        all->setObjectName("actCopyListedWeeks");
        all->setShortcut(CopyListedKeys);
        all->setEnabled(model.WeekLoaded != 0);
    });
    // The keys work wherever the focus is in the window while the tab's page is shown.
    auto* copyListed = new QShortcut(CopyListedKeys, canvas, nullptr, nullptr, Qt::WindowShortcut);
    connect(copyListed, &QShortcut::activated, this, &WeekTab::CopyListedWeeksToNextWeek);
}

int WeekTab::KeyboardNamesRow() const {
    if (listedRows() == 0)
        return -1;
    return editorRow >= 0 && editorRow < listedRows() ? editorRow : vscWeekNames->value();
}

void WeekTab::CopyEmployeeWeekToNextWeek(int row) {
    if (row >= 0 && row < listedRows())
        copyRowsToNextWeek({row});
}

void WeekTab::CopyListedWeeksToNextWeek() {
    QList<int> rows;
    for (int row = 0; row < listedRows(); ++row)
        rows.append(row);
    copyRowsToNextWeek(rows);
}

void WeekTab::copyRowsToNextWeek(const QList<int>& rows) {
    // A week step still queued would load its week over the copy.
    if (rows.isEmpty() || model.WeekLoaded == 0 || model.WeekDate == NoDate ||
        dateCommit->Pending())
        return;
    const QDate next = AddDays(model.WeekDate, 7);
    if (!InDateBoxRange(next))
        return;
    commitShownEditor();
    const SaveAnswer answer =
        host.AskToSave(model.WeekEditState, tr("Do you want to save the current schedules?"),
                       [this] { return SaveWeekSchedule(); });
    if (answer == SaveAnswer::SaveFailed) {
        // The edits stay with the week they belong to.
        host.RefreshCurrentTab();
        return;
    }
    // The copy is what was shown, unsaved edits included, whatever the answer was.
    WeekTableRows copied;
    for (int row : rows)
        copied.append(model.WeekTable[row]);

    mebWeekDate->setText(::DateText(next));
    host.RefreshCurrentTab();
    LoadTypedDate();
    if (model.WeekDate != next || model.WeekLoaded == 0)
        return;
    WeekTableRows loaded;
    for (int k = 0; k < rows.size(); ++k) {
        loaded.append(model.WeekTable[rows[k]]);
        model.WeekTable[rows[k]] = copied[k];
        session.RowChanged[rows[k]] = true;
    }
    const QString step = rows.size() == 1 && rows.first() < session.Employees.size()
                             ? tr("copy of %1's week").arg(session.Employees[rows.first()].name)
                             : tr("copy of the listed weeks");
    undo->RowsReplaced(step, rows, loaded);
    model.WeekEditState = Changed;
    DrawWeekGrid();
    host.RefreshCurrentTab();
}
