#pragma once
// The columns of the main window's item list, in the order the list shows them.

enum ItemColumn {
    kItemNameColumn = 0,
    kItemDurationColumn = 1,
    kItemOutputFileColumn = 2,
    kItemOutputFormatColumn = 3,
    kItemSizeColumn = 4,
};
