/* The guide's C example: open a session, show the status and one sample. */
#include <stdio.h>
#include <tamberlane.h>

int main(void) {
    if (!InitializePlugin()) {
        return 1;
    }
    double t = 0.0;
    float g[3], a[3];
    const bool complete = GetCompleteIMUSampleData(&t, &g[0], &g[1], &g[2], &a[0], &a[1], &a[2]);
    printf("Driver: %s\n", GetDriverName());
    printf("Tracking state: %d\n", (int)GetTrackingState());
    printf("Gyroscope (rad/s): %+.4f %+.4f %+.4f\n", g[0], g[1], g[2]);
    printf("Accelerometer (m/s^2): %+.3f %+.3f %+.3f\n", a[0], a[1], a[2]);
    printf("Complete: %s\n", complete ? "yes" : "no");
    ShutdownPlugin();
    return 0;
}
