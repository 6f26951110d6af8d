// The few UnityEngine names the Unity sample uses, so that mcs can compile
// it here, where no Unity is installed. It only catches typos in the
// sample: nothing of Unity's behaviour is in it.
namespace UnityEngine
{
    public class Object
    {
    }

    public class Component : Object
    {
    }

    public class Behaviour : Component
    {
    }

    public class MonoBehaviour : Behaviour
    {
    }

    public struct Rect
    {
        public Rect(float x, float y, float width, float height)
        {
        }
    }

    public static class Debug
    {
        public static void LogWarning(object message)
        {
        }
    }

    public static class Time
    {
        public static float unscaledTime
        {
            get { return 0.0f; }
        }
    }

    public static class GUI
    {
        public static void Label(Rect position, string text)
        {
        }
    }
}
