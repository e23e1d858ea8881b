#pragma once

// Also the index of the dialog's layout in the window's layout list.
enum class MessageWindowDialogType : int { OkNo = 0, NoOk = 1, SaveCancel = 2, SaveCancelReset = 3, Ok = 4 };
