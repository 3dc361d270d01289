#include "lobby/popups/MeInfoDlg.h"

namespace {

// Client area 238 x 272: the window of 246 x 306 that game selection opens
// under its own-information panel, less the skin's frame. The face of 120
// x 130 above, the name of three lines (nickname, a blank, the kung-fu
// name), then four lines of 16 pixels, all clear of the frame.
const DLGITEM kMeInfoDlgItems[] = {
    {"Static", IDC_INFO_PICTURE, WS_VISIBLE, 0, "头像", {59, 6, 179, 136}},
    {"Static", IDC_INFO_TEXT_FIRST, WS_VISIBLE, 0, "用户名+功夫", {59, 140, 234, 190}},
    {"Static", IDC_INFO_TEXT_FIRST + 1, WS_VISIBLE, 0, "功力", {59, 192, 234, 210}},
    {"Static", IDC_INFO_TEXT_FIRST + 2, WS_VISIBLE, 0, "赢、输、和", {59, 211, 234, 229}},
    {"Static", IDC_INFO_TEXT_FIRST + 3, WS_VISIBLE, 0, "江湖阅历", {59, 230, 234, 248}},
    {"Static", IDC_INFO_TEXT_FIRST + 4, WS_VISIBLE, 0, "状态", {59, 249, 234, 267}},
};
const DLGTEMPLATE kMeInfoDlgTemplate = {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, "我的信息", {0, 0, 238, 272}, kMeInfoDlgItems,
                               sizeof kMeInfoDlgItems / sizeof kMeInfoDlgItems[0], nullptr, 0};
const SInfoLayout kMeInfoDlgLayout = {{59, 6}, {59, 140}, {59, 192}, 19, FALSE, {0, 0}};

}  // namespace

CMeInfoDlg::CMeInfoDlg(CWnd* parent) : CInfoPopupDlg(IDD_ME_INFO, &kMeInfoDlgTemplate, "Skin_Me_Info.ini", kMeInfoDlgLayout, parent) {}
