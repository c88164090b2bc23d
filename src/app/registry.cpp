// The entry functions the menus and the title call by name. Each subsystem
// adds the row of its entry function, declared in its public header.
#include <string_view>

#include "admin/admin.h"
#include "app/app.h"
#include "closing/closing.h"
#include "cover/cover.h"
#include "income/income.h"
#include "incomefile/incomefile.h"
#include "office/office.h"
#include "shell/shell.h"
#include "views/views.h"
#include "wealth/wealth.h"
#include "wealthfile/wealthfile.h"

namespace tv {

namespace {

constexpr EntryFunction kEntries[] = {
    {"ZANTITUL", ZANTITUL},
    {"ENTRACAR", ENTRACAR},
    {"ENTRAREN", ENTRAREN},
    {"ENTRAIMP", ENTRAIMP},
    {"ENTRAVIS", ENTRAVIS},
    {"ENTRAPAT", ENTRAPAT},
    {"ENTVISPA", ENTVISPA},
    {"ENTRAACA", ENTRAACA},
    {"ENTESTAD", ENTESTAD},
    {"ENTRALIS", ENTRALIS},
    {"ENTRAMAN", ENTRAMAN},
    {"ENTRADES", ENTRADES},
    {"PREPAFAC", PREPAFAC},
    {"ENTIMPPA", ENTIMPPA},
    {"IMPRDIRE", IMPRDIRE},
};

}  // namespace

void install_entry_functions(Session& s) { s.entries = kEntries; }

}  // namespace tv
