#!/usr/bin/python3
"""Tamberlane's IMU samples in ROS 1: a recording as a bag of
sensor_msgs/Imu, or a live node that publishes the headset's stream.

    tamberlane_ros.py bag RECORDING OUT.bag [--topic /imu0] [--frame-id imu]
    tamberlane_ros.py node [--topic /imu0] [--frame-id imu] [--library PATH]

Runs with the system Python that Debian's ROS packages live in
(/usr/bin/python3); `tamberlane_ros.py COMMAND --help` tells each command's
options.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ros_setup  # noqa: E402


def parser():
    top = argparse.ArgumentParser(prog="tamberlane_ros.py", description=__doc__.split("\n\n")[0],
                                  formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = top.add_subparsers(dest="command", required=True, metavar="COMMAND")
    bag = commands.add_parser("bag", help="write a recording as a ROS 1 bag of sensor_msgs/Imu")
    bag.add_argument("recording", help="a tamberlane-probe recording (a stream recording is best)")
    bag.add_argument("out", help="the bag to write")
    bag.add_argument("--probe", help="the tamberlane-probe that reads the recording (default: "
                     "the archive's, else the one on PATH)")
    bag.add_argument("--noise", help="an imu.yaml or sensor.yaml whose noise densities set the "
                     "covariances (default: the recording's own, when it measures them)")
    bag.add_argument("--time-offset", type=int, default=0, metavar="S",
                     help="whole seconds added to every stamp (for a recording whose times "
                     "start under 1 s)")
    node = commands.add_parser("node", help="publish the headset's IMU live")
    node.add_argument("--library", help="the Tamberlane library (default: the archive's, else "
                      "TAMBERLANE_LIBRARY, else the binding's search)")
    node.add_argument("--device", default="hmd", help="whose IMU stream: hmd (default), left, "
                      "right, tracker, tracker:N, a tracked-device index or a serial")
    node.add_argument("--drain-period", type=float, default=0.005, metavar="S",
                      help="seconds between drains of the stream (default: 0.005)")
    node.add_argument("--rate", type=float, default=100.0, metavar="HZ",
                      help="reads a second of the sample getters, where there is no stream "
                      "(default: 100)")
    node.add_argument("--noise", help="an imu.yaml or sensor.yaml whose noise densities set the "
                      "covariances (default: 0, unknown)")
    for command in (bag, node):
        command.add_argument("--topic", default="/imu0", help="the topic (default: /imu0, as "
                             "tamberlane-probe --kalibr's imu.yaml names it)")
        command.add_argument("--frame-id", default="imu", help="header.frame_id (default: imu)")
    return top


def main():
    try:
        rosbag, rospy, sensor_msgs = ros_setup.import_ros()
        # ROS's own arguments (name:=value remappings and parameters) are
        # the node's, not the command line's.
        arguments = parser().parse_args(rospy.myargv(sys.argv)[1:])
        if arguments.command == "bag":
            import ros_bag
            ros_bag.write_bag(arguments, rosbag, rospy, sensor_msgs)
            return 0
        import ros_node
        arguments.ros_arguments = sys.argv
        tamberlane = ros_setup.import_binding()
        return ros_node.run_node(arguments, rospy, sensor_msgs, tamberlane,
                                 ros_setup.find_library(arguments.library))
    except ros_setup.SetupError as error:
        print(f"tamberlane_ros.py: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
