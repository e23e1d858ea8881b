#include "frontend/ui/ControlsForm.h"

#include "frontend/ui/LoginForm.h"
#include "frontend/ui/MenuManager.h"

void ControlsForm::Close() {
    if (MenuManager* menu = MenuManager::Instance()) {
        menu->TransitForm<LoginForm>(true, true, false);
    }
}
