#include "tabs/tab.h"

SaveAnswer TabHost::AskToSave(int& editState, const QString& question,
                              const std::function<bool()>& save) {
    if (editState != Changed)
        return SaveAnswer::NothingToSave;
    if (!AskYesNo(question)) {
        editState = Unchanged;
        return SaveAnswer::Discarded;
    }
    if (!save())
        return SaveAnswer::SaveFailed;
    editState = Saved;
    return SaveAnswer::Saved;
}
