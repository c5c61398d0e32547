export function App() {
  return <main>QUV skills</main>;
}
