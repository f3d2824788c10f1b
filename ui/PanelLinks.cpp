#include "ui/WebAddresses.h"

#include "ui/Umain.h"

namespace kv528 {

void TfrmMain::ImgMinClick() { platform_.window.minimizeApplication(); }

void TfrmMain::ImgHelpClick() {
    platform_.window.minimizeApplication();
    platform_.shell.shellOpen(kHelpAddress);
}

void TfrmMain::ImgWebClick() {
    platform_.window.minimizeApplication();
    platform_.shell.shellOpen(kWebsiteAddress);
}

}  // namespace kv528
