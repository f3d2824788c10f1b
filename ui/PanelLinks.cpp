#include "ui/WebAddresses.h"

#include "ui/Umain.h"

namespace kv528 {

void TfrmMain::ImgMinClick() { platform_.minimizeApplication(); }

void TfrmMain::ImgHelpClick() {
    platform_.minimizeApplication();
    platform_.shellOpen(kHelpAddress);
}

void TfrmMain::ImgWebClick() {
    platform_.minimizeApplication();
    platform_.shellOpen(kWebsiteAddress);
}

}  // namespace kv528
