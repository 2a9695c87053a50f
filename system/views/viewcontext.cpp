#include "viewcontext.h"

#include "dialogs.h"

void ViewContext::tell(const SmoothedColumn &failed) const
{
    switch (failed.notice()) {
    case SmoothedColumn::Notice::Message:
        dialogs.message(window, failed.message);
        break;
    case SmoothedColumn::Notice::ErrorBox:
        dialogs.error(window, failed.message);
        break;
    case SmoothedColumn::Notice::None:
        break;
    }
}
