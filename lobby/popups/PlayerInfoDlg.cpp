/*
 * Builds another player's information pop-up from an in-memory dialog template and a layout, and
 * hands both, with the skin file "Skin_Player_Info.ini", to CInfoPopupDlg.
 */
#include "lobby/popups/PlayerInfoDlg.h"

namespace {

// Client area 345 x 190.
const DLGITEM kPlayerInfoDlgItems[] = {
    {"Static", IDC_INFO_PICTURE, WS_VISIBLE, 0, "头像", {11, 27, 181, 177}},
    {"Static", IDC_INFO_TEXT_FIRST, WS_VISIBLE, 0, "用户名+功夫", {194, 17, 310, 65}},
    {"Static", IDC_INFO_TEXT_FIRST + 1, WS_VISIBLE, 0, "功力", {194, 71, 340, 93}},
    {"Static", IDC_INFO_TEXT_FIRST + 2, WS_VISIBLE, 0, "赢、输、和", {194, 98, 340, 120}},
    {"Static", IDC_INFO_TEXT_FIRST + 3, WS_VISIBLE, 0, "江湖阅历", {194, 125, 340, 147}},
    {"Static", IDC_INFO_TEXT_FIRST + 4, WS_VISIBLE, 0, "状态", {194, 152, 340, 174}},
    {"Button", IDC_INFO_CLOSE, WS_VISIBLE, 0, "", {313, 10, 333, 30}},
};
const DLGTEMPLATE kPlayerInfoDlgTemplate = {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, "用户信息", {0, 0, 345, 190}, kPlayerInfoDlgItems,
                               sizeof kPlayerInfoDlgItems / sizeof kPlayerInfoDlgItems[0], nullptr, 0};
// The points repeat the template's top-left corners of the picture, the first text and the second
// text; 27 is the step between the later text rows (71, 98, 125, 152); {313, 10} is the close
// button's corner. Keep these in step with the items above when moving one.
const SInfoLayout kPlayerInfoDlgLayout = {{11, 27}, {194, 17}, {194, 71}, 27, TRUE, {313, 10}};

}  // namespace

CPlayerInfoDlg::CPlayerInfoDlg(CWnd* parent)
    : CInfoPopupDlg(IDD_PLAYER_INFO, &kPlayerInfoDlgTemplate, "Skin_Player_Info.ini", kPlayerInfoDlgLayout, parent) {}
