/* Prints the cabinet's temperature from the RMK40 on COM1 ($RMK40_COM1).
 *   cc read_temperature.c $(pkg-config --cflags --libs rmk40) */
#include <rmk40.h>
#include <stdio.h>

int main(void)
{
    if (!RMK40Init(0)) {
        fputs("no RMK40 answers on COM1\n", stderr);
        return 1;
    }
    printf("%d °C\n", (int)RMK40GetTemp());
    RMK40Close();
    return 0;
}
