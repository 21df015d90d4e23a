/*
 * Gives the home screen and the title bar the same opener, which looks the shop up at each call
 * and does nothing without it.
 */
#include "ui/shop/shop_entries.h"

#include "ui/framework/global_ui.h"
#include "ui/framework/title_ui.h"
#include "ui/home/home_entries.h"
#include "ui/shop/shops_ui.h"

namespace ui {

void InstallShopEntries() {
  auto open = [] {
    if (ShopsUI* shop = GlobalUI::shopsUI()) {
      shop->BuildShopsUI();
    }
  };
  HomeEntries::Get().openShops = open;
  TitleUI::SetShopOpener(open);
}

}  // namespace ui
