// The example JVM target: a real JVM runs it from the launcher's classpath.
package example;

public class Hello {
  public static void main(String[] args) {
    System.out.println("hello from the JVM (Java " + System.getProperty("java.version")
        + "), greeting " + Greeting.text());
    for (String arg : args) System.out.println("  argument: [" + arg + "]");
    System.exit(5);
  }
}
