#include "lobby/popups/MeInfoDlg.h"

namespace {

// Client area 250 x 320.
const DLGITEM kMeInfoDlgItems[] = {
    {"Static", IDC_INFO_PICTURE, WS_VISIBLE, 0, "头像", {43, 15, 203, 145}},
    {"Static", IDC_INFO_TEXT_FIRST, WS_VISIBLE, 0, "用户名+功夫", {43, 150, 243, 198}},
    {"Static", IDC_INFO_TEXT_FIRST + 1, WS_VISIBLE, 0, "功力", {43, 204, 243, 226}},
    {"Static", IDC_INFO_TEXT_FIRST + 2, WS_VISIBLE, 0, "赢、输、和", {43, 231, 243, 253}},
    {"Static", IDC_INFO_TEXT_FIRST + 3, WS_VISIBLE, 0, "江湖阅历", {43, 258, 243, 280}},
    {"Static", IDC_INFO_TEXT_FIRST + 4, WS_VISIBLE, 0, "状态", {43, 285, 243, 307}},
};
const DLGTEMPLATE kMeInfoDlgTemplate = {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, "我的信息", {0, 0, 250, 320}, kMeInfoDlgItems,
                               sizeof kMeInfoDlgItems / sizeof kMeInfoDlgItems[0], nullptr, 0};
const SInfoLayout kMeInfoDlgLayout = {{43, 15}, {43, 150}, {43, 204}, 27, FALSE, {0, 0}};

}  // namespace

CMeInfoDlg::CMeInfoDlg(CWnd* parent) : CInfoPopupDlg(IDD_ME_INFO, &kMeInfoDlgTemplate, "Skin_Me_Info.ini", kMeInfoDlgLayout, parent) {}
