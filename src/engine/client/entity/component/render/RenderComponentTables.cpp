#include "engine/client/entity/component/render/RenderComponent.h"

// The ids whose changes reach the component's hook observer.
const std::array<PropertyID, 47> kRenderRoutedPropertyIds = {
    827,  580, 1679, 1601, 1135, 1600, 1051, 362,  2758, 1602, 892,  1218, 579,  1599, 826, 276,
    275,  103, 277,  964,  181,  2777, 1370, 2118, 102,  1217, 1299, 1134, 1598, 1678, 962, 1133,
    1597, 434, 433,  2456, 2457, 432,  961,  1050, 431,  430,  2048, 1132, 2034, 2691, 1958};

// The ids the component declares with their defaults, in the order other code lists them.
const std::array<PropertyID, 46> kRenderDeclaredPropertyIds = {
    827,  275,  826,  25,   102,  1601, 1217, 1600, 1135, 579,  580,  103,  828,  277,  964,  181,
    2777, 1370, 2118, 1754, 1216, 2724, 433,  2456, 2457, 362,  2758, 276,  1599, 1602, 1299, 1134,
    1598, 1678, 432,  961,  1050, 431,  430,  2048, 1132, 2034, 2691, 1051, 1731, 1359};

// Boolean properties that set one flag bit (inverted rows store the negation).
const std::array<RenderFlagRow, 27> kRenderFlagRows = {{
    {102, 0x8000u, false},      {103, 0x800u, true},        {181, 0x800000u, false},    {275, 0x200u, false},
    {276, 0x100u, false},       {277, 0x1000u, false},      {430, 0x4000000u, false},   {431, 0x2000000u, false},
    {432, 0x200000u, true},     {434, 0x10000u, false},     {826, 0x80u, false},        {961, 0x400000u, false},
    {962, 0x40000u, false},     {964, 0x2000u, false},      {1051, 0x20u, false},       {1132, 0x8000000u, true},
    {1133, 0x80000u, false},    {1134, 0x100000u, false},   {1135, 0x10u, false},       {1217, 0x4u, false},
    {1299, 0x20000u, false},    {1370, 0x1000000u, false},  {1600, 0x8u, false},        {1601, 0x2u, false},
    {2048, 0x10000000u, false}, {2118, 0x20000000u, false}, {2777, 0x80000000u, false},
}};
